#pragma once

#include <string>
#include <string_view>

// text as one line a terminal shows as it is: each control character (a newline or an
// escape in a file name, say) becomes a backslash escape, \n, \r, \t or \xHH, so that a
// report stays one line per file and a name cannot drive the terminal. C1 controls count
// too: U+0080 to U+009F in UTF-8 as the \xHH of each of their two bytes, and a byte 0x80 to
// 0x9F outside any UTF-8 character (a terminal in an 8-bit code takes 0x9B for an escape).
// A backslash itself becomes \\, so that each escape reads one way only.
std::string PrintableLine(std::string_view text);
