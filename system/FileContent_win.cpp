#include "FileContent.h"

#include "Exception.h"
#include "ShareMode_win.h"
#include "Win32Handle.h"
#include "Win32Text.h"

#include <algorithm>
#include <windows.h>

namespace {

HANDLE HandleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

FileContent::FileContent(const FileReader &reader)
    : size_(reader.Size()), read_(reader.Target().Identity().Read()), sharing_(reader.Target().Identity().Sharing())
{
    // A handle of its own to the reader's open file keeps its sharing once the reader
    // closes its one: other programs may read the file, none may change it.
    HANDLE own = nullptr;
    const HANDLE process = ::GetCurrentProcess();
    if (::DuplicateHandle(process, HandleOf(reader.handle_), process, &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        if (FileAsRead::StateOf(reinterpret_cast<std::intptr_t>(own), opened_)) {
            handle_ = reinterpret_cast<std::intptr_t>(own);
            path_ = reader.Target().Path();
            named_ = reader.Target().Path();
            return;
        }
        ::CloseHandle(own);
    }
    // No handle to spare: the bytes are read whole now.
    readWhole(reader);
}

void FileContent::CloseFile()
{
    if (handle_ >= 0)
        closeHandle();
    handle_ = -1;
}

void FileContent::ReopenFile()
{
    if (handle_ >= 0 || path_.empty())
        return;
    Win32Handle file(::CreateFileW(ApiPath(path_).c_str(), GENERIC_READ, ReadShareMode(sharing_), nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    FileAsRead::State now;
    if (!file.valid() || !FileAsRead::StateOf(reinterpret_cast<std::intptr_t>(file.get()), now)
        || !now.SameContent(opened_))
        throw ReadError();
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

void FileContent::readHandle(std::size_t offset, char *target, std::size_t count) const
{
    // ReadFile takes a 32-bit count; the offset goes with each call, so that the workers
    // read their pieces side by side through the one handle.
    constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
    while (count > 0) {
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(count, kMostAtOnce));
        // Nothing more where bytes were: another program has shortened the file, where it
        // no longer has the size it was read with.
        if (!::ReadFile(HandleOf(handle_), target, wanted, &got, &position) || got == 0) {
            FileAsRead::State now;
            if (FileAsRead::StateOf(handle_, now) && !now.SameContent(read_))
                throw ChangedError(named_);
            throw ReadError();
        }
        target += got;
        offset += got;
        count -= got;
    }
}

void FileContent::closeHandle()
{
    ::CloseHandle(HandleOf(handle_));
}
