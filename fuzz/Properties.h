#pragma once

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
// the rewrite's rules one by one instead of rewriting the line a second time: a short line
// keeps its length and gets dots at positions 5 and 8; a longer one keeps its date with
// those dots, gets ",00:00" and then a prefix of its record that holds at most four commas
// and is cut, if at all, just before the fifth.
template <class Unit>
std::string RewriteProblem(std::basic_string_view<Unit> in, std::basic_string_view<Unit> out)
{
    constexpr std::size_t kDate = 10;
    const auto expectedDate = [&](std::size_t i) { return i == 4 || i == 7 ? Unit('.') : in[i]; };
    if (in.size() < kDate) {
        if (out.size() != in.size())
            return "a line shorter than a date changed its length";
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (out[i] != expectedDate(i))
                return "a short line differs from its input at position " + std::to_string(i + 1);
        }
        return "";
    }
    const std::basic_string<Unit> time = {Unit(','), Unit('0'), Unit('0'), Unit(':'), Unit('0'), Unit('0')};
    if (out.size() < kDate + time.size())
        return "a line of ten or more characters has no room for its date and time";
    for (std::size_t i = 0; i < kDate; ++i) {
        if (out[i] != expectedDate(i))
            return "the date differs from its input at position " + std::to_string(i + 1);
    }
    if (out.substr(kDate, time.size()) != time)
        return "\",00:00\" does not follow the date";
    const std::basic_string_view<Unit> kept = out.substr(kDate + time.size());
    const std::basic_string_view<Unit> record = in.substr(kDate);
    if (record.substr(0, kept.size()) != kept)
        return "what follows the time is not the start of the record";
    std::size_t commas = 0;
    for (const Unit unit : kept)
        commas += unit == Unit(',');
    if (commas > 4)
        return "more than four commas follow the time";
    if (kept.size() < record.size() && (commas != 4 || record[kept.size()] != Unit(',')))
        return "the record is cut somewhere other than at its fifth comma";
    return "";
}
