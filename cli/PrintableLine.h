#pragma once

#include <string>
#include <string_view>

// text as one line a terminal shows as it is: each control character (a newline or an
// escape in a file name, say) becomes a backslash escape, \n, \r, \t or \xHH, so that a
// report stays one line per file and a name cannot drive the terminal.
std::string PrintableLine(std::string_view text);
