#pragma once

#include "FileAsRead.h"

#include <windows.h>

// The other handles a run lets on the file while it reads it: readers only on a user's file,
// so that no writer changes it meanwhile; every access on one the program holds itself, whose
// own handle (deleting it on close) must stay open beside the run's.
inline DWORD ReadShareMode(FileSharing sharing)
{
    return sharing == FileSharing::HeldByTheProgram ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                                    : FILE_SHARE_READ;
}
