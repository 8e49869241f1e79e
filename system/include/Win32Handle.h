#pragma once

#include <utility>
#include <windows.h>

// Owns a handle from CreateFileW and closes it once.
class Win32Handle
{
public:
    explicit Win32Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Win32Handle()
    {
        if (valid())
            ::CloseHandle(handle_);
    }
    Win32Handle(Win32Handle &&other) noexcept : handle_(other.release()) {}
    Win32Handle &operator=(Win32Handle &&other) noexcept
    {
        Win32Handle(std::move(other)).swap(*this);
        return *this;
    }
    void swap(Win32Handle &other) noexcept { std::swap(handle_, other.handle_); }
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

    // Closes now, reporting whether the system could.
    bool close() { return !valid() || ::CloseHandle(release()) != 0; }

private:
    HANDLE handle_;
};

// Marks the file open as handle for deletion when its last handle closes, or takes the mark
// off. The system keeps the mark even for a process that is killed: a file marked is never
// left behind. The handle needs DELETE access.
inline bool MarkForDeletion(HANDLE file, bool marked)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = marked ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}
