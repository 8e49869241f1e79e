#pragma once

#include <string>
#include <string_view>

// text as one line a terminal shows as it is: each control character (a newline or an
// escape in a file name, say) becomes an escape, so that a report stays one line per file
// and a name cannot drive the terminal. C1 controls count too: U+0080 to U+009F in UTF-8 as
// the escapes of each of their two bytes, and a byte 0x80 to 0x9F outside any UTF-8
// character (a terminal in an 8-bit code takes 0x9B for an escape). On POSIX an escape is
// \n, \r, \t or \xHH and a backslash becomes \\; on Windows, where a backslash parts a
// path and stays as it is, an escape is <HH> and a '<' (in no file name) becomes <3c>. So
// each escape reads one way only.
std::string PrintableLine(std::string_view text);
