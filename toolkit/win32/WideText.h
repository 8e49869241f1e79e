#pragma once

#include <string>
#include <string_view>

// UTF-8, as the rest of the program keeps its texts, to and from the UTF-16 that the
// Win32 functions take.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
