#pragma once

#include <string>
#include <windows.h>

// Windows-only helpers for the tests: a file held open by "another program", and the
// system's attributes of a file, all named by UTF-8 paths.

std::wstring WidePath(const std::string &utf8);

// Holds a file open as another program would, with the given access and sharing.
class HeldFile
{
public:
    HeldFile(const std::string &path, DWORD access, DWORD share);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
};

bool SetAttributes(const std::string &path, DWORD attributes);
DWORD Attributes(const std::string &path);
