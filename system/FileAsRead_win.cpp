#include "FileAsRead.h"

#include "Win32Handle.h"
#include "Win32Text.h"

#include <utility>
#include <windows.h>

FileAsRead::Held::Held(std::intptr_t folderHandle, std::intptr_t fileHandle, std::string ownName,
                       const State &stateRead, int error)
    : folder(folderHandle), file(fileHandle), name(std::move(ownName)), state(stateRead), folderError(error)
{}

FileAsRead::Held::~Held() = default;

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
    // No access asked, all sharing allowed; a folder needs backup semantics to be opened at all.
    const Win32Handle file(::CreateFileW(ApiPath(path).c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file.valid() && StateOf(reinterpret_cast<std::intptr_t>(file.get()), state);
}

bool FileAsRead::StateAt(std::intptr_t, const std::string &, State &)
{
    return false;
}

// The file is opened again by its path, without sharing, right before it is replaced: the
// state is compared there.
FileAsRead FileAsRead::OfOpenFile(std::intptr_t handle, const std::string &)
{
    State state;
    StateOf(handle, state);
    FileAsRead identity;
    identity.held_ = std::make_shared<const Held>(-1, -1, std::string(), state);
    return identity;
}
