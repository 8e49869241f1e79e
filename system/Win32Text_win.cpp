/*
 * Converts text between UTF-8 and UTF-16 and turns a path into an absolute, prefixed form for wide
 * Win32 calls. ApiPath builds on FullPath, which builds on Widen; empty or oversized input gives
 * an empty string.
 */
#include "Win32Text.h"

#include "Exception.h"

#include <climits>
#include <windows.h>

std::wstring Widen(std::string_view utf8)
{
    std::wstring wide;
    // The API takes its length as an int and fails on zero.
    if (utf8.empty() || utf8.size() > INT_MAX)
        return wide;
    const int length = static_cast<int>(utf8.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    wide.resize(static_cast<std::size_t>(units));
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    return wide;
}

std::string Narrow(std::wstring_view utf16)
{
    std::string narrow;
    if (utf16.empty() || utf16.size() > INT_MAX)
        return narrow;
    const int length = static_cast<int>(utf16.size());
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(bytes));
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

std::wstring FullPath(const std::string &path)
{
    const std::wstring wide = Widen(path);
    // The size first, then the path: a full path may pass 260 characters.
    for (DWORD room = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr); room != 0;) {
        std::wstring full(room, L'\0');
        const DWORD length = ::GetFullPathNameW(wide.c_str(), room, full.data(), nullptr);
        if (length == 0)
            break;
        // Success returns the length without the terminator: C:\a.txt gives room 9, then length 8.
        // Otherwise length is the larger room to retry with.
        if (length < room) {
            full.resize(length);
            return full;
        }
        room = length;
    }
    return wide;
}

std::wstring ApiPath(const std::string &path)
{
    // The prefix switches off the system's own normalisation, so the path is made full first.
    const std::wstring full = FullPath(path);
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0)
        return full;
    // \\server\share becomes \\?\UNC\server\share.
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string LastErrorText()
{
    // Call before another API call replaces the thread's error code.
    return SystemErrorText(static_cast<int>(::GetLastError()));
}
