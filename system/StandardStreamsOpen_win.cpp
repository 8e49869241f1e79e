#include "StandardStreamsOpen.h"

#include <initializer_list>
#include <windows.h>

namespace {

// Whether handle names an open file, pipe or console, as the C runtime's start-up decides
// for its own descriptors 0, 1 and 2. A number the parent gave that names nothing in this
// process would name the first file the program opens.
bool IsOpen(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

bool OpenStandardStreams()
{
    for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        if (IsOpen(::GetStdHandle(stream)))
            continue;
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        const HANDLE null = ::CreateFileW(L"NUL", stream == STD_INPUT_HANDLE ? GENERIC_WRITE : GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
        if (null == INVALID_HANDLE_VALUE)
            return false;
        if (!::SetStdHandle(stream, null)) {
            ::CloseHandle(null);
            return false;
        }
    }
    return true;
}
