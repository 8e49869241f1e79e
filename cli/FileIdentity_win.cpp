#include "FileIdentity.h"

#include "Win32Handle.h"
#include "Win32Text.h"

#include <windows.h>

std::optional<FileIdentity> IdentifyFile(const std::string &path)
{
    // No access asked, all sharing allowed: the identity is had even of a file another
    // program holds open; a folder needs backup semantics to be opened at all.
    const Win32Handle file(::CreateFileW(ApiPath(path).c_str(), 0,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!file.valid() || !::GetFileInformationByHandle(file.get(), &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber,
                        std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow};
}
