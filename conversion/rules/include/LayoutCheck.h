#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Tests of a text's layout, made on the starts of its first two lines as a run loaded them,
// before anything is rewritten. The forms are ASCII; the units are the text's own (a
// single-byte text's bytes each widened as it stands).

// How much of a line the tests look at (the brelloc form and the unit after it), and as much
// of a first record as the window quotes when the tests refuse it.
inline constexpr std::size_t kLineStartUnits = 20;

// The first kLineStartUnits units (or fewer) of a text's first two lines, without their breaks.
struct LineStarts
{
    std::u16string first;
    // None for a text of one line: a run leaves nothing of it, so nothing is lost.
    std::optional<std::u16string> second;
};

// Whether a line starts in the brelloc layout (BrellocLayout.h): its date and time,
// "2020.01.10,00:00", then a comma, the line's break or its end. A text
// whose first line is so was converted already: a second run would drop its first record.
bool StartsInBrellocLayout(std::u16string_view line);

// Whether a line starts with a date of the varnu form: four digits, one character, two
// digits, one character, two digits ("2020-01-10", "2020/01/10"), then a comma, the line's
// break or its end. A first record that does not is no varnu record: the rewrite by position
// would break whatever it holds.
bool StartsWithVarnuDate(std::u16string_view line);
