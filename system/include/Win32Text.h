#pragma once

#include <string>
#include <string_view>

// The program holds paths and texts as UTF-8; the Windows API takes UTF-16. These convert
// at that edge and nowhere else.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The full path as the system resolves it (GetFullPathNameW), in UTF-16.
std::wstring FullPath(const std::string &path);

// The full path in the form the file functions take past 260 characters: "\\?\" before a
// drive path, "\\?\UNC\" for a share. Device paths ("\\.\CON") stay as they are.
std::wstring ApiPath(const std::string &path);

// The system's text for the calling thread's last error.
std::string LastErrorText();
