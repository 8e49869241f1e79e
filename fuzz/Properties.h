#pragma once

#include "BrellocLayout.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Stops the process with a report, so that libFuzzer keeps the input that broke a rule.
inline void Require(bool holds, const std::string &what)
{
    if (holds)
        return;
    std::fprintf(stderr, "rule broken: %s\n", what.c_str());
    std::abort();
}

// What is wrong with out as the rewrite of the line in, or "" when nothing is. It checks
// the rewrite's rules one by one, from the layout (BrellocLayout.h), instead of rewriting the
// line a second time: a short line keeps its length and gets the date's dots; a longer one
// keeps its date with those dots, gets the time and then a prefix of its record that holds
// at most as many commas as kept values and is cut, if at all, just before the next.
template <class Unit>
std::string RewriteProblem(std::basic_string_view<Unit> in, std::basic_string_view<Unit> out)
{
    using namespace BrellocLayout;
    const auto expectedDate = [&](std::size_t i) { return IsDot(i) ? Unit('.') : in[i]; };
    if (in.size() < kDateLength) {
        if (out.size() != in.size())
            return "a line shorter than a date changed its length";
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (out[i] != expectedDate(i))
                return "a short line differs from its input at position " + std::to_string(i + 1);
        }
        return "";
    }
    const auto timeUnits = Time<Unit>();
    const std::basic_string<Unit> time(timeUnits.begin(), timeUnits.end());
    if (out.size() < kDateLength + time.size())
        return "a line of ten or more characters has no room for its date and time";
    for (std::size_t i = 0; i < kDateLength; ++i) {
        if (out[i] != expectedDate(i))
            return std::string("the date differs from its input at position ").append(std::to_string(i + 1));
    }
    if (out.substr(kDateLength, time.size()) != time)
        // Appended, not added up: GCC 12 takes the sum of a literal and a temporary for an overlap.
        return std::string("\"").append(kTime).append("\" does not follow the date");
    const std::basic_string_view<Unit> kept = out.substr(kDateLength + time.size());
    const std::basic_string_view<Unit> record = in.substr(kDateLength);
    if (record.substr(0, kept.size()) != kept)
        return "what follows the time is not the start of the record";
    std::size_t commas = 0;
    for (const Unit unit : kept)
        commas += unit == Unit(',');
    if (commas > kValues)
        return std::string("more than ").append(std::to_string(kValues)).append(" commas follow the time");
    if (kept.size() < record.size() && (commas != kValues || record[kept.size()] != Unit(',')))
        return "the record is cut somewhere other than at the comma after its kept values";
    return "";
}
