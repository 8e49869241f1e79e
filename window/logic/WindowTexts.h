#pragma once

#include "Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

// The texts the window shows of its own, beside those a run shows (Exception.h). UTF-8.

// A piece of a file's text, a path or a dropped item as a box shows it: a character that
// would break the box's lines or change the direction or visibility of its text (a control
// character, a bidirectional mark or embedding, a zero-width or line separator) is shown as
// an escape: "\t", "\r", "\n", else "\x" and two hexadecimal digits below U+0100 ("\x1B"),
// "\u" and four above ("\u202E"). A backslash stays as it is: it separates a Windows path's
// parts. An unpaired surrogate shows as its escape, except a high surrogate that ends the
// text: it lost its pair to a cut and is left out. Beyond maxCharacters characters the
// text is cut, and "..." marks the cut.
std::string ShownText(std::u16string_view text, std::size_t maxCharacters = std::u16string_view::npos);

// The same of a UTF-8 text; a byte that is not UTF-8 shows as U+FFFD.
std::string ShownText(std::string_view text, std::size_t maxCharacters = std::string_view::npos);

// "The first record of "<absolute path>" does not start with a date (it starts with
// "<recordStart>"). Converting it overwrites the 5th and 8th character of every record.
// Convert it anyway?": the question before the window converts a file outside the varnu
// layout. recordStart is the first record's start as the run loaded it; an empty one is
// told as such ("(it is empty)").
std::string NoDateQuestion(const std::string &path, std::u16string_view recordStart);

// "Only files can be converted: "<item>" is not a file": a dropped folder, address or text,
// named as the drop named it (UTF-8) and cut to a box's measure.
Exception NotAFileError(std::string_view item);
