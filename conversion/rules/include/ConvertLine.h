#pragma once

#include "ByteScan.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The most units the rewrite of a line adds to it.
inline constexpr std::size_t kConvertLineGrowth = 6;

// Copies from[0, length) to out up to, not including, the fifth ','; returns how many units
// that is. out has room for length units; what lies beyond the returned count is undefined.
template <class Unit>
std::size_t CopyToFifthComma(const Unit *from, std::size_t length, Unit *out)
{
    int commas = 0;
    std::size_t offset = 0;
    if constexpr (sizeof(Unit) == 1 && kByteScans) {
        // Every byte of a big file passes here: copy and search sixteen at a time. The last
        // block ends with the line, overlapping the one before, so nothing past it is read.
        while (length >= 16 && offset < length) {
            const std::size_t at = std::min(offset, length - 16);
            auto mask = CopyMatches16(from + at, out + at, ',');
            // Units of the overlap were counted with the block before.
            mask &= ~0u << (offset - at);
            for (; mask; mask &= mask - 1) {
                if (++commas == 5)
                    return at + static_cast<std::size_t>(__builtin_ctz(mask));
            }
            offset = at + 16;
        }
    }
    for (; offset < length; ++offset) {
        if (from[offset] == Unit(',') && ++commas == 5)
            return offset;
        out[offset] = from[offset];
    }
    return length;
}

// Rewrites one varnu line (without its break) into the brelloc layout, by position, into
// out, which must have room for length + kConvertLineGrowth units: the separators at
// positions 5 and 8 become ".", ",00:00" follows position 10, and from position 11 on
// everything is copied up to, not including, the fifth comma. Never fails. Returns the
// number of units written. Works on UTF-16 units and on Windows-1252 bytes alike, since the
// rewrite only looks for ','.
template <class Unit>
std::size_t ConvertLineInto(const Unit *line, std::size_t length, Unit *out)
{
    constexpr std::size_t kDateLength = 10;
    if (length < kDateLength) {
        for (std::size_t j = 0; j < length; ++j)
            out[j] = (j == 4 || j == 7) ? Unit('.') : line[j];
        return length;
    }
    constexpr Unit kTime[kConvertLineGrowth] = {Unit(','), Unit('0'), Unit('0'), Unit(':'), Unit('0'), Unit('0')};
    // Fixed-size copies of units that never overlap: moves in place, where a copy_n of
    // overlapping-safe kind can become a library call per line.
    std::memcpy(out, line, kDateLength * sizeof(Unit));
    out[4] = Unit('.');
    out[7] = Unit('.');
    std::memcpy(out + kDateLength, kTime, kConvertLineGrowth * sizeof(Unit));
    constexpr std::size_t kHead = kDateLength + kConvertLineGrowth;

    // The rest is kept up to the fifth comma counted from position 11.
    return kHead + CopyToFifthComma(line + kDateLength, length - kDateLength, out + kHead);
}
