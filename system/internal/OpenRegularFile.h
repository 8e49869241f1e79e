#pragma once

#include <string>

// What a file is opened for: reading, beside other readers only; or writing, created where
// there is none, against every other reader that locks and every writer.
enum class FileUse { Read, Write };

#ifdef _WIN32
#include "Win32Handle.h"

// The regular file path names (as the file functions take it), opened with CreateFileW as
// asked, never waiting: a device (CON, NUL, COM1) or a pipe is refused with the system's
// ERROR_INVALID_NAME. Invalid, with error set to the system's reason, where it cannot be had.
Win32Handle OpenRegularFile(const std::wstring &path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags,
                            DWORD &error);
#else
#include "FileDescriptor.h"

// The regular file path names, opened for use and locked against writers (flock and record
// locks alike), never waiting: a pipe without a writer, a socket, a device, a folder and a
// file locked against the use are refused. Closed, with reason set to the system's text,
// where it cannot be had.
FileDescriptor OpenRegularFile(const std::string &path, FileUse use, std::string &reason);

// Locks the open file fd against writers as OpenRegularFile does, never waiting; returns 0
// or errno.
int LockAgainstWriters(int fd, FileUse use);
#endif
