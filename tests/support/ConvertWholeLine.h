#pragma once

#include <string>
#include <string_view>

// One line's rewrite as a new string, as the tests state the rules line by line. Out of line:
// inlined into a test with known inputs, GCC 12 mistakes the string's room for a smaller one
// and stops the build.
std::u16string ConvertLine(std::u16string_view line);
