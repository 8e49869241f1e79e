#pragma once

#include "BrellocLayout.h"
#include "ByteScan.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

// Copies from[0, length), a record after its date, to out up to, not including, the comma
// after the kept values (the fifth); returns how many units that is. out has room for length
// units; what lies beyond the returned count is undefined.
template <class Unit>
std::size_t CopyKeptValues(const Unit *from, std::size_t length, Unit *out)
{
    constexpr int kCutAtComma = static_cast<int>(BrellocLayout::kValues) + 1;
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
                if (++commas == kCutAtComma)
                    return at + static_cast<std::size_t>(__builtin_ctz(mask));
            }
            offset = at + 16;
        }
    }
    for (; offset < length; ++offset) {
        if (from[offset] == Unit(',') && ++commas == kCutAtComma)
            return offset;
        out[offset] = from[offset];
    }
    return length;
}

// Rewrites one varnu line (without its break) into the brelloc layout (BrellocLayout.h), by
// position, into out, which must have room for length + kConvertLineGrowth units: the date's
// separators become dots, the time follows the date, and after it the record is copied up
// to, not including, the comma of the value after the kept ones. A line shorter than a date
// gets its dots alone. Never fails. Returns the number of units written. Works on UTF-16
// units and on Windows-1252 bytes alike, since the rewrite only looks for ','.
template <class Unit>
std::size_t ConvertLineInto(const Unit *line, std::size_t length, Unit *out)
{
    using namespace BrellocLayout;
    if (length < kDateLength) {
        for (std::size_t j = 0; j < length; ++j)
            out[j] = IsDot(j) ? Unit('.') : line[j];
        return length;
    }
    constexpr std::array<Unit, kTimeLength> kTimeUnits = Time<Unit>();
    // Fixed-size copies of units that never overlap: moves in place, where a copy_n of
    // overlapping-safe kind can become a library call per line.
    std::memcpy(out, line, kDateLength * sizeof(Unit));
    out[kFirstDot] = Unit('.');
    out[kSecondDot] = Unit('.');
    std::memcpy(out + kDateLength, kTimeUnits.data(), kTimeLength * sizeof(Unit));
    constexpr std::size_t kHead = kDateLength + kTimeLength;

    // The rest, the record after the date, is kept up to the comma after its kept values.
    return kHead + CopyKeptValues(line + kDateLength, length - kDateLength, out + kHead);
}
