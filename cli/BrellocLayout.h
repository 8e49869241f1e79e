#pragma once

#include <string>
#include <string_view>

// Whether a text starts with a line in the brelloc layout: "2020.01.10,00:00" (four digits,
// a dot, two digits, a dot, two digits, ",00:00"), then a comma, the line's break or the
// text's end. head holds the text's first units, after any byte-order mark: 17 of them
// when the text has as many.
bool StartsInBrellocLayout(std::u16string_view head);

// The same for the file's text, read by the same rules as a run reads it (the byte-order
// mark chooses UTF-16 or UTF-8, else single bytes); only the first few bytes are read.
// Throws the open error as a run does.
bool FileStartsInBrellocLayout(const std::string &fileName);
