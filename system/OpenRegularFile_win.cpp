#include "OpenRegularFile.h"

Win32Handle OpenRegularFile(const std::wstring &path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags,
                            DWORD &error)
{
    Win32Handle file(::CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr));
    if (!file.valid()) {
        error = ::GetLastError();
        return file;
    }
    // A device (CON, NUL, COM1) or a pipe opens without waiting, but is no file to convert.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        error = ERROR_INVALID_NAME;
        return Win32Handle();
    }
    return file;
}
