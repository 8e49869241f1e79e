#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Rewrites one varnu line (without its break) into the brelloc layout, by position: the
// separators at positions 5 and 8 become ".", ",00:00" follows position 10, and from
// position 11 on everything is copied up to, not including, the fifth comma. Never fails.
std::u16string ConvertLine(std::u16string_view line);

// The same rewrite into out, which must have room for length + kConvertLineGrowth units.
// Returns the number of units written. Works on UTF-16 units and on Windows-1252 bytes
// alike, since the rewrite only looks for ','.
inline constexpr std::size_t kConvertLineGrowth = 6;

template <class Unit>
std::size_t ConvertLineInto(const Unit *line, std::size_t length, Unit *out)
{
    constexpr std::size_t kDateLength = 10;
    if (length < kDateLength) {
        for (std::size_t j = 0; j < length; ++j)
            out[j] = (j == 4 || j == 7) ? Unit('.') : line[j];
        return length;
    }
    out[0] = line[0];
    out[1] = line[1];
    out[2] = line[2];
    out[3] = line[3];
    out[4] = Unit('.');
    out[5] = line[5];
    out[6] = line[6];
    out[7] = Unit('.');
    out[8] = line[8];
    out[9] = line[9];
    out[10] = Unit(',');
    out[11] = Unit('0');
    out[12] = Unit('0');
    out[13] = Unit(':');
    out[14] = Unit('0');
    out[15] = Unit('0');
    constexpr std::size_t kHead = kDateLength + kConvertLineGrowth;

    // The rest is kept up to the fifth comma counted from position 11. Lines are short, so
    // a plain loop beats a library search per comma.
    const Unit *const rest = line + kDateLength;
    const Unit *const end = line + length;
    const Unit *cut = rest;
    for (int commas = 0; cut != end; ++cut) {
        if (*cut == Unit(',') && ++commas == 5)
            break;
    }
    const auto kept = static_cast<std::size_t>(cut - rest);
    std::copy_n(rest, kept, out + kHead);
    return kHead + kept;
}
