#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Rewrites one varnu line (without its break) into the brelloc layout, by position: the
// separators at positions 5 and 8 become ".", ",00:00" follows position 10, and from
// position 11 on everything is copied up to, not including, the fifth comma. Never fails.
std::u16string ConvertLine(std::u16string_view line);

// The same rewrite into out, which must have room for length + kConvertLineGrowth units.
// Returns the number of units written. Works on UTF-16 units and on Windows-1252 bytes
// alike, since the rewrite only looks for ','.
inline constexpr std::size_t kConvertLineGrowth = 6;

// The fifth ',' in [from, end), or end when there are fewer.
template <class Unit>
const Unit *FifthComma(const Unit *from, const Unit *end)
{
    int commas = 0;
#ifdef __SSE2__
    if constexpr (sizeof(Unit) == 1) {
        // Every byte of a big file passes here: look at sixteen at a time. The last, short
        // block is copied out first so that nothing past the line is read.
        const __m128i comma = _mm_set1_epi8(',');
        const auto length = static_cast<std::size_t>(end - from);
        for (std::size_t offset = 0; offset < length; offset += 16) {
            __m128i units;
            if (length - offset >= 16) {
                units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + offset));
            } else {
                alignas(16) Unit tail[16] = {};
                std::copy(from + offset, end, tail);
                units = _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
            }
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(units, comma))); mask;
                 mask &= mask - 1) {
                if (++commas == 5)
                    return from + offset + static_cast<std::size_t>(__builtin_ctz(mask));
            }
        }
        return end;
    }
#endif
    for (const Unit *p = from; p != end; ++p) {
        if (*p == Unit(',') && ++commas == 5)
            return p;
    }
    return end;
}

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

    // The rest is kept up to the fifth comma counted from position 11.
    const Unit *const rest = line + kDateLength;
    const Unit *const cut = FifthComma(rest, line + length);
    const auto kept = static_cast<std::size_t>(cut - rest);
    std::copy_n(rest, kept, out + kHead);
    return kHead + kept;
}
