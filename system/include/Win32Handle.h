#pragma once

#include "UniqueHandle.h"

#include <windows.h>

struct Win32HandleTraits
{
    using Handle = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    static bool Close(HANDLE handle) { return ::CloseHandle(handle) != 0; }
};

// Owns a handle from CreateFileW and closes it once.
using Win32Handle = UniqueHandle<Win32HandleTraits>;

// Marks the file open as handle for deletion when its last handle closes, or takes the mark
// off. The system keeps the mark even for a process that is killed: a file marked is never
// left behind. The handle needs DELETE access.
inline bool MarkForDeletion(HANDLE file, bool marked)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}
