#pragma once

#include <array>
#include <cstddef>

// The brelloc line, the layout a run writes, stated once for the rewrite (ConvertLine.h), the
// test of a text converted already (LayoutCheck.cpp) and the fuzzers' rules: the varnu line's
// date with dots as its 5th and 8th characters ("2020.01.10"), then ",00:00", then the
// record's values as they stand, at most four: the line ends before the comma of a fifth.
namespace BrellocLayout {

// The date's length, and the places (from 0) of its two dots.
inline constexpr std::size_t kDateLength = 10;
inline constexpr std::size_t kFirstDot = 4;
inline constexpr std::size_t kSecondDot = 7;
inline constexpr bool IsDot(std::size_t position)
{
    return position == kFirstDot || position == kSecondDot;
}

// The time every line gets after its date, before its values.
inline constexpr char kTime[] = ",00:00";
inline constexpr std::size_t kTimeLength = sizeof kTime - 1;

// How many of the record's values a line keeps; each follows a comma.
inline constexpr std::size_t kValues = 4;

// The time in units of a text.
template <class Unit>
constexpr std::array<Unit, kTimeLength> Time()
{
    std::array<Unit, kTimeLength> units{};
    for (std::size_t i = 0; i < kTimeLength; ++i)
        units[i] = Unit(kTime[i]);
    return units;
}

} // namespace BrellocLayout

// How many units the rewrite may add to a line: the time, since the date keeps its length and
// the values are copied or cut. It sizes the rewrite's output, and so every buffer the run's
// roads rewrite lines into (kLineAboveGrowth).
inline constexpr std::size_t kConvertLineGrowth = BrellocLayout::kTimeLength;
