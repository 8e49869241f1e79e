#include "FileReader.h"

#include "Exception.h"
#include "OpenRegularFile.h"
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

FileReader::FileReader(const std::string &path, FileSharing sharing) : target_(path)
{
    const std::wstring apiPath = ApiPath(path);
    // The file is marked as this run's by its path before it is opened at all, then by what
    // it is through a handle that reads nothing: a run of another process that holds a mark
    // yields here, without a handle that would keep the other's save from holding or
    // replacing the file.
    const FileAsRead byPath = FileAsRead::OfOpenFile(-1, path);
    FileAsRead marked;
    DWORD error = ERROR_SUCCESS;
    if (const Win32Handle look = OpenRegularFile(apiPath, FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, error);
        look.valid())
        marked = FileAsRead::OfOpenFile(reinterpret_cast<std::intptr_t>(look.get()), path);
    else if (error == ERROR_INVALID_NAME)
        throw OpenError(path, SystemErrorText(ERROR_INVALID_NAME));
    // Sharing reading only: a file another process has open for writing is refused, and
    // no writer can open it while we read. A folder is refused by the system itself.
    Win32Handle file = OpenRegularFile(apiPath, GENERIC_READ, ReadShareMode(sharing), OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, error);
    if (!file.valid())
        throw OpenError(path, SystemErrorText(static_cast<int>(error)));
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size))
        throw OpenError(path, LastErrorText());
    size_ = static_cast<std::size_t>(size.QuadPart);
    // The same file as marked, whose mark the identity shares; or one that took the name
    // meanwhile, marked now.
    target_ = SaveTarget(path, FileAsRead::OfOpenFile(reinterpret_cast<std::intptr_t>(file.get()), path).SharedAs(sharing));
    handle_ = reinterpret_cast<std::intptr_t>(file.release());
}

FileReader::~FileReader()
{
    ::CloseHandle(HandleOf(handle_));
}

std::size_t FileReader::ReadAt(std::size_t offset, char *target, std::size_t count) const
{
    // ReadFile takes a 32-bit count.
    constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(count - done, kMostAtOnce));
        if (!::ReadFile(HandleOf(handle_), target + done, wanted, &got, &position)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            // A file another program shortened meanwhile is a changed file, not a failed read.
            FileAsRead::State now;
            if (FileAsRead::StateOf(handle_, now) && !now.SameContent(target_.Identity().Read()))
                throw ChangedError(target_.Path());
            throw ReadError();
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
