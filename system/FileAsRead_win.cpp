#include "FileAsRead.h"

#include "Exception.h"
#include "Win32Handle.h"
#include "Win32Text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <windows.h>

namespace {

// The marks this process holds, by name, with how many identities hold each: a run that
// loads its file again (a one pass that could not go on) still holds its first identity,
// and must not find its own mark in the way.
std::mutex g_marksGuard;
std::map<std::string, std::pair<std::size_t, HANDLE>> g_marks;

// A mark of a file as converted by a run: a named section of the session, which lives while
// any process holds a handle to it, so that it goes with a run however the run ends. By the
// file's volume and index, or by the full path it is opened through (hashed: a name of the
// object space holds no backslash).
std::string MarkName(const FileAsRead::State &state)
{
    char name[64];
    std::snprintf(name, sizeof name, "Local\\varnu2brelloc.%llx.%llx", static_cast<unsigned long long>(state.device),
                  static_cast<unsigned long long>(state.index));
    return name;
}

std::string MarkName(const std::string &path)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const wchar_t unit : FullPath(path)) {
        hash ^= static_cast<std::uint64_t>(unit);
        hash *= 1099511628211u;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Local\\varnu2brelloc.path.%llx", static_cast<unsigned long long>(hash));
    return name;
}

// The state of the file at a path in the form the file functions take: false where it
// cannot be opened (the thread's last error tells why) or told.
bool StateAtApiPath(const std::wstring &apiPath, FileAsRead::State &state)
{
    // No access asked, all sharing allowed; a folder needs backup semantics to be opened at all.
    const Win32Handle file(::CreateFileW(apiPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() && FileAsRead::StateOf(reinterpret_cast<std::intptr_t>(file.get()), state);
}

// What a mark holds: the full path its run opened the file through, once written whole.
struct MarkHeader
{
    LONG written;
    DWORD length; // UTF-16 units of the path that follows
};

void Publish(HANDLE mark, const std::wstring &path)
{
    void *view = ::MapViewOfFile(mark, FILE_MAP_WRITE, 0, 0, 0);
    if (view == nullptr)
        return;
    auto *header = static_cast<MarkHeader *>(view);
    header->length = static_cast<DWORD>(path.size());
    std::memcpy(header + 1, path.data(), path.size() * sizeof(wchar_t));
    ::InterlockedExchange(&header->written, 1);
    ::UnmapViewOfFile(view);
}

// Whether a mark by identity another process holds is a leftover: the index of a file is
// its inode number under Wine, which the next new file may take as soon as the marked file
// is gone (replaced by the run's new file, or deleted) while the run still holds its mark.
// Such a mark's path no longer reaches a file of that identity. A mark not yet written, or
// whose path cannot be looked at, holds the file.
bool LeftOver(HANDLE mark, const FileAsRead::State &identity)
{
    const void *view = ::MapViewOfFile(mark, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr)
        return false;
    MEMORY_BASIC_INFORMATION region{};
    const auto *header = static_cast<const MarkHeader *>(view);
    std::wstring path;
    if (::VirtualQuery(view, &region, sizeof region) == sizeof region && region.RegionSize >= sizeof(MarkHeader)
        && *static_cast<const volatile LONG *>(&header->written) != 0) {
        std::atomic_thread_fence(std::memory_order_acquire);
        const std::size_t room = (region.RegionSize - sizeof(MarkHeader)) / sizeof(wchar_t);
        path.assign(reinterpret_cast<const wchar_t *>(header + 1), std::min<std::size_t>(header->length, room));
    }
    ::UnmapViewOfFile(view);
    if (path.empty())
        return false;
    FileAsRead::State now;
    if (StateAtApiPath(path, now))
        return !now.SameFile(identity);
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Takes the mark for this process: true, or false where it cannot be made or is another
// process's leftover (the file is then not marked so); throws the open error for path where
// a run of another process holds it. identity is the file's, for a mark by identity.
bool Mark(const std::string &name, const std::string &path, const FileAsRead::State *identity)
{
    const std::lock_guard<std::mutex> lock(g_marksGuard);
    if (const auto ours = g_marks.find(name); ours != g_marks.end()) {
        ++ours->second.first;
        return true;
    }
    const std::wstring opened = ApiPath(path);
    ::SetLastError(ERROR_SUCCESS);
    const HANDLE mark = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                             static_cast<DWORD>(sizeof(MarkHeader) + opened.size() * sizeof(wchar_t)),
                                             Widen(name).c_str());
    const DWORD error = ::GetLastError();
    if (mark != nullptr && error == ERROR_ALREADY_EXISTS) {
        const bool leftOver = identity != nullptr && LeftOver(mark, *identity);
        ::CloseHandle(mark);
        if (leftOver)
            return false;
        throw OpenError(path, SystemErrorText(ERROR_SHARING_VIOLATION));
    }
    // Another user's mark is there where we may not open it.
    if (mark == nullptr && error == ERROR_ACCESS_DENIED)
        throw OpenError(path, SystemErrorText(ERROR_SHARING_VIOLATION));
    if (mark == nullptr)
        return false;
    Publish(mark, opened);
    g_marks.emplace(name, std::make_pair(std::size_t(1), mark));
    return true;
}

void Unmark(const std::string &name)
{
    const std::lock_guard<std::mutex> lock(g_marksGuard);
    if (const auto at = g_marks.find(name); at != g_marks.end() && --at->second.first == 0) {
        ::CloseHandle(at->second.second);
        g_marks.erase(at);
    }
}

} // namespace

FileAsRead::Held::Held(std::intptr_t folderHandle, std::intptr_t fileHandle, std::string ownName,
                       const State &stateRead, int error)
    : folder(folderHandle), file(fileHandle), name(std::move(ownName)), state(stateRead), folderError(error)
{}

FileAsRead::Held::~Held()
{
    for (const std::string &mark : marks)
        Unmark(mark);
}

bool FileAsRead::StateOf(std::intptr_t handle, State &state)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(handle), &information))
        return false;
    state = State();
    state.device = information.dwVolumeSerialNumber;
    state.index = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    state.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    state.modified =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32)
                                  | information.ftLastWriteTime.dwLowDateTime);
    return true;
}

bool FileAsRead::StateOfPath(const std::string &path, State &state)
{
    return StateAtApiPath(ApiPath(path), state);
}

bool FileAsRead::StateAt(std::intptr_t, const std::string &, State &)
{
    return false;
}

// The file is opened again by its path, without sharing, right before it is replaced: the
// state is compared there. Until then the file is marked as this run's, so that a run of
// another process yields at once: two runs that each hold the file open when the other
// would replace it would both fail. The mark by path comes first, so that such a run need
// not open the file at all to yield (Wine refuses a rename while any handle is open on the
// file).
FileAsRead FileAsRead::OfOpenFile(std::intptr_t handle, const std::string &path)
{
    State state;
    const bool known = StateOf(handle, state);
    const auto held = std::make_shared<Held>(-1, -1, std::string(), state);
    if (std::string byPath = MarkName(path); Mark(byPath, path, nullptr))
        held->marks.push_back(std::move(byPath));
    if (std::string byIdentity = known ? MarkName(state) : std::string(); known && Mark(byIdentity, path, &state))
        held->marks.push_back(std::move(byIdentity));
    FileAsRead identity;
    identity.held_ = held;
    return identity;
}
