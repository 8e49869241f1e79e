/*
 * Makes narrow message text from a Windows error code, and an absolute path by way of wide
 * characters.
 */
#include "Exception.h"
#include "Win32Text.h"

#include <windows.h>

std::string SystemErrorText(int err)
{
    wchar_t *buffer = nullptr;
    // Language 0: the thread's, then the user's, then the system's language.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(err), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring text;
    // On failure buffer may still be null: text stays empty, and LocalFree accepts null.
    if (length != 0 && buffer)
        text.assign(buffer, length);
    ::LocalFree(buffer);
    // "Access is denied.\r\n" becomes "Access is denied", ready to stand inside a longer message.
    while (!text.empty()) {
        const wchar_t last = text.back();
        if (last != L' ' && last != L'\t' && last != L'\r' && last != L'\n' && last != L'.')
            break;
        text.pop_back();
    }
    return Narrow(text);
}

std::string AbsolutePath(const std::string &path)
{
    return Narrow(FullPath(path));
}
