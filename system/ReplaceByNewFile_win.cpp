#include "Exception.h"
#include "SaveStrategies_win.h"
#include "WhilePumping.h"

#include <cstring>
#include <vector>

namespace {

// What the new file carries of the old one's attributes, a hidden or system file's among
// them; the others are the file system's own (compressed, sparse, ...) or refused.
constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
                                     | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE
                                     | FILE_ATTRIBUTE_TEMPORARY;

// The extended rename of Windows 10 1607 on, defined here since the headers give it only to
// programs built for that version. Its layout is the plain rename information's, whose
// first member, a BOOLEAN there, is padded to the same four bytes.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kRenameReplaceIfExists = 0x1;
constexpr DWORD kRenamePosixSemantics = 0x2;

struct RenameInformation
{
    DWORD flags; // ReplaceIfExists in the plain form
    HANDLE rootDirectory;
    DWORD fileNameLength;
    WCHAR fileName[1];
};

// Renames the open file over target in one step: the extended rename with POSIX semantics
// where the system has it (an open target is replaced too), else the plain one.
bool RenameOver(HANDLE file, const std::wstring &target)
{
    const std::size_t nameBytes = target.size() * sizeof(WCHAR);
    std::vector<unsigned char> buffer(offsetof(RenameInformation, fileName) + nameBytes + sizeof(WCHAR));
    auto *const rename = reinterpret_cast<RenameInformation *>(buffer.data());
    rename->rootDirectory = nullptr;
    rename->fileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->fileName, target.c_str(), nameBytes + sizeof(WCHAR));
    const auto size = static_cast<DWORD>(buffer.size());
    rename->flags = kRenameReplaceIfExists | kRenamePosixSemantics;
    if (::SetFileInformationByHandle(file, kFileRenameInfoEx, rename, size))
        return true;
    rename->flags = TRUE;
    return ::SetFileInformationByHandle(file, FileRenameInfo, rename, size) != 0;
}

class NewFile final : public SaveStrategy
{
public:
    NewFile(std::unique_ptr<HeldTarget> target, std::unique_ptr<TemporaryFile> newFile,
            std::unique_ptr<FileSecurity> oldSecurity)
        : target_(std::move(target)), newFile_(std::move(newFile)), oldSecurity_(std::move(oldSecurity))
    {}

    void Write(std::string_view bytes) override
    {
        if (!newFile_->Write(bytes))
            throw WriteError();
    }

    void Finish(const Pump &pump) override
    {
        RunWhilePumping(
            [&] {
                // What takes time comes first: the new file gets its information and goes to disk.
                prepare();
                target_->Hold();
                // The last look at the file before it is replaced, while no other program may
                // open it: nothing slow from here to the rename.
                target_->CheckAsRead();
                replace();
            },
            pump);
    }

private:
    void prepare();
    void replace();

    const std::unique_ptr<HeldTarget> target_;
    const std::unique_ptr<TemporaryFile> newFile_;
    const std::unique_ptr<FileSecurity> oldSecurity_;
};

// What a replacement by the system would keep of the old file: its attributes (the new
// file's hidden and temporary ones go) and its creation time; then the new bytes to disk.
void NewFile::prepare()
{
    const HANDLE file = newFile_->Handle();
    const BY_HANDLE_FILE_INFORMATION &old = target_->Old();
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = old.dwFileAttributes & kCarriedAttributes;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic))
        throw WriteError();
    // Wine's call for the attributes lets the group and others write where they may read, as
    // far as the umask allows: the old file's mode is given again after it.
    if (UnderWine()) {
        if (const DWORD error = CopyModeUnderWine(*oldSecurity_, file); error != ERROR_SUCCESS)
            throw CreateError(target_->Path(), SystemErrorText(static_cast<int>(error)));
    }
    if (!::FlushFileBuffers(file))
        throw WriteError();
}

void NewFile::replace()
{
    const HANDLE file = newFile_->Handle();
    const std::wstring &path = target_->FinalPath();
    // The target may not be open, even by us, where it is replaced: under Wine at all,
    // on Windows without POSIX semantics.
    target_->Close();
    // From here to the rename a kill leaves the whole new content under its hidden name.
    if (!newFile_->Keep())
        throw WriteError();
    bool replaced = RenameOver(file, path);
    DWORD error = replaced ? ERROR_SUCCESS : ::GetLastError();
    // A system with neither rename by handle moves the file by name, once it is closed.
    if (!replaced
        && (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED
            || error == ERROR_INVALID_FUNCTION)) {
        newFile_->CloseHandle();
        replaced =
            ::MoveFileExW(newFile_->Name().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        error = replaced ? ERROR_SUCCESS : ::GetLastError();
    }
    // Another program that holds the file (even for its attributes alone) keeps it from
    // being replaced: the system's reason names it.
    if (!replaced)
        throw CreateError(target_->Path(), SystemErrorText(static_cast<int>(error)));
    newFile_->GiveUp();
}

} // namespace

std::unique_ptr<SaveStrategy> ReplaceByNewFile(std::unique_ptr<HeldTarget> target,
                                               std::unique_ptr<TemporaryFile> newFile,
                                               std::unique_ptr<FileSecurity> oldSecurity)
{
    return std::make_unique<NewFile>(std::move(target), std::move(newFile), std::move(oldSecurity));
}
