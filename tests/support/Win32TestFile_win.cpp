/*
 * Hands UTF-8 paths to the wide Win32 calls, each converted by WidePath first; a failed open stays
 * as INVALID_HANDLE_VALUE, which IsOpen reports and the destructor checks before closing.
 */
#include "Win32TestFile.h"

#include "TempDir.h"

std::wstring WidePath(const std::string &utf8)
{
    return PathOf(utf8).wstring();
}

HeldFile::HeldFile(const std::string &path, DWORD access, DWORD share)
    : handle_(
        ::CreateFileW(WidePath(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
{}

HeldFile::~HeldFile()
{
    if (IsOpen())
        ::CloseHandle(handle_);
}

bool SetAttributes(const std::string &path, DWORD attributes)
{
    return ::SetFileAttributesW(WidePath(path).c_str(), attributes) != 0;
}

DWORD Attributes(const std::string &path)
{
    return ::GetFileAttributesW(WidePath(path).c_str());
}
