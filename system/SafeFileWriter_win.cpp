#include "SafeFileWriter.h"

#include "Exception.h"
#include "RawBuffer.h"
#include "Win32Handle.h"
#include "Win32Text.h"

#include <aclapi.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The attribute that says the file is not to be written: the save is refused, as Windows
// refuses to open such a file for writing.
constexpr DWORD kRefusedAttributes = FILE_ATTRIBUTE_READONLY;

// What the new file carries of the old one's attributes, a hidden or system file's among
// them; the others are the file system's own (compressed, sparse, ...) or refused above.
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

bool WriteAll(HANDLE file, std::string_view bytes)
{
    // WriteFile takes a 32-bit count.
    constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
    while (!bytes.empty()) {
        DWORD written = 0;
        const auto count = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
        if (!::WriteFile(file, bytes.data(), count, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Bytes written at a time over a file saved in place.
constexpr DWORD kCopyPieceBytes = DWORD(1) << 20;

// Makes sure the disk holds a file of size bytes before a byte of it is written: the system
// reserves the room where it can, which the file's allocation then shows; where it cannot
// (under Wine a file's end moved on makes a sparse file, and an allocation asked for may not
// be kept), the volume's free room for this user must cover what the allocation lacks.
bool RoomFor(HANDLE file, const std::wstring &folder, std::uint64_t size)
{
    FILE_ALLOCATION_INFO wanted{};
    wanted.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    // Whether it took is read back below.
    ::SetFileInformationByHandle(file, FileAllocationInfo, &wanted, sizeof wanted);
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
        return false;
    const auto allocated = static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
    if (allocated >= size)
        return true;
    ULARGE_INTEGER free{};
    return ::GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr) && free.QuadPart >= size - allocated;
}

// The user's folder for temporary files, with its final separator; empty where there is none.
std::wstring TemporaryFolder()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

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

// Whether the program runs under Wine, whose ntdll says its version.
bool UnderWine()
{
    static const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

// A file's owner and DACL as GetSecurityInfo gives them, in one block the system allocated
// and this frees.
class FileSecurity
{
public:
    explicit FileSecurity(HANDLE file)
        : error_(::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                   &owner_, nullptr, &dacl_, nullptr, &descriptor_))
    {}
    ~FileSecurity() { ::LocalFree(descriptor_); }
    FileSecurity(const FileSecurity &) = delete;
    FileSecurity &operator=(const FileSecurity &) = delete;

    // ERROR_SUCCESS, or the system's reason why it could not be read.
    DWORD Error() const { return error_; }
    PSID Owner() const { return owner_; }
    PACL Dacl() const { return dacl_; }
    bool DaclProtected() const
    {
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        return ::GetSecurityDescriptorControl(descriptor_, &control, &revision) && (control & SE_DACL_PROTECTED);
    }

private:
    PSID owner_ = nullptr;
    PACL dacl_ = nullptr;
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    DWORD error_;
};

// A well-known SID of one subauthority, freed with the owner.
class WellKnownSid
{
public:
    WellKnownSid(SID_IDENTIFIER_AUTHORITY authority, DWORD subauthority)
    {
        ::AllocateAndInitializeSid(&authority, 1, subauthority, 0, 0, 0, 0, 0, 0, 0, &sid_);
    }
    ~WellKnownSid()
    {
        if (sid_ != nullptr)
            ::FreeSid(sid_);
    }
    WellKnownSid(const WellKnownSid &) = delete;
    WellKnownSid &operator=(const WellKnownSid &) = delete;

    PSID Get() const { return sid_; }

private:
    PSID sid_ = nullptr;
};

// Under Wine a file's DACL is a view of its Unix mode: an entry for the owner (full access
// where the owner may write) and one for everyone where others may read; the group's bits
// and the execute bits are not in it, so nothing a program reads tells 600 from 640, 660 or
// 700. A DACL set is made a mode again, the owner's entry giving the group the owner's bits
// and the folder's inherited entries adding others': copied as it is, it makes any file 0775.
// So the new file gets only the entries that make the old file's visible rights again: the
// owner's read and write, through an owner Wine counts as nobody's group, and the others'
// for the group and others alike. A 600 or 644 file stays so; the group keeps no more than
// others (640 and 660 come back 600), and execute bits go.
DWORD CopyModeUnderWine(const FileSecurity &old, HANDLE to)
{
    const auto rightsOf = [](ACCESS_MASK mask) -> ACCESS_MASK {
        ACCESS_MASK rights = 0;
        if (mask & FILE_READ_DATA)
            rights |= FILE_GENERIC_READ;
        if (mask & FILE_WRITE_DATA)
            rights |= FILE_GENERIC_WRITE;
        return rights;
    };
    const WellKnownSid world(SECURITY_WORLD_SID_AUTHORITY, SECURITY_WORLD_RID);
    const WellKnownSid system(SECURITY_NT_AUTHORITY, SECURITY_LOCAL_SYSTEM_RID);
    if (world.Get() == nullptr || system.Get() == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    ACCESS_MASK user = 0, others = 0;
    const PACL dacl = old.Dacl();
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
        void *entry = nullptr;
        if (!::GetAce(dacl, i, &entry) || static_cast<ACE_HEADER *>(entry)->AceType != ACCESS_ALLOWED_ACE_TYPE)
            continue;
        auto *const allowed = static_cast<ACCESS_ALLOWED_ACE *>(entry);
        const PSID sid = &allowed->SidStart;
        if (::EqualSid(sid, world.Get()))
            others |= rightsOf(allowed->Mask);
        else if (old.Owner() != nullptr && ::EqualSid(sid, old.Owner()))
            user |= rightsOf(allowed->Mask);
    }
    alignas(DWORD) unsigned char aclBuffer[256];
    auto *const acl = reinterpret_cast<PACL>(aclBuffer);
    SECURITY_DESCRIPTOR wanted;
    const bool copied =
        ::InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION)
        && (user == 0 || ::AddAccessAllowedAce(acl, ACL_REVISION, user, system.Get()))
        && (others == 0 || ::AddAccessAllowedAce(acl, ACL_REVISION, others, world.Get()))
        && ::InitializeSecurityDescriptor(&wanted, SECURITY_DESCRIPTOR_REVISION)
        && ::SetSecurityDescriptorOwner(&wanted, system.Get(), FALSE)
        && ::SetSecurityDescriptorDacl(&wanted, TRUE, acl, FALSE)
        // The object's own call: the library's would add the folder's inherited entries.
        && ::SetKernelObjectSecurity(to, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &wanted);
    return copied ? ERROR_SUCCESS : ::GetLastError();
}

// The old file's security descriptor given to the new one: its DACL, inherited entries
// and protection as they are, and its owner where we may set it. Returns ERROR_SUCCESS or the
// system's reason.
DWORD CopySecurity(const FileSecurity &old, HANDLE to)
{
    if (UnderWine())
        return CopyModeUnderWine(old, to);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION
        | (old.DaclProtected() ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    // Giving a file to another owner takes a privilege we may lack: then the DACL alone.
    if (::SetSecurityInfo(to, SE_FILE_OBJECT, what | OWNER_SECURITY_INFORMATION, old.Owner(), nullptr, old.Dacl(),
                          nullptr)
        == ERROR_SUCCESS)
        return ERROR_SUCCESS;
    return ::SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, old.Dacl(), nullptr);
}

// Whether a file this process makes can be given owner: the process's user, or a group of
// its token that may own what the user makes (Administrators, for a program run elevated).
// Under Wine every file of another Unix user shows one owner that is none of these, and a
// new file is always the converting user's.
bool MayOwn(PSID owner)
{
    if (owner == nullptr)
        return true;
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    const auto information = [token](TOKEN_INFORMATION_CLASS kind) {
        DWORD size = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        if (size == 0 || !::GetTokenInformation(token, kind, buffer.data(), size, &size))
            buffer.clear();
        return buffer;
    };
    const std::vector<unsigned char> user = information(TokenUser);
    const std::vector<unsigned char> groups = information(TokenGroups);
    ::CloseHandle(token);
    if (!user.empty() && ::EqualSid(reinterpret_cast<const TOKEN_USER *>(user.data())->User.Sid, owner))
        return true;
    if (groups.empty())
        return false;
    const auto *const list = reinterpret_cast<const TOKEN_GROUPS *>(groups.data());
    for (DWORD i = 0; i < list->GroupCount; ++i) {
        if ((list->Groups[i].Attributes & SE_GROUP_OWNER) && ::EqualSid(list->Groups[i].Sid, owner))
            return true;
    }
    return false;
}

// The path of the file open as handle, symbolic links resolved, as the file functions take
// it; empty where the system cannot tell.
std::wstring FinalPathOf(HANDLE file)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

// The folder part of a path as the file functions take it, with its final separator.
std::wstring FolderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// Whether the file open as handle is the one read, as it was read.
bool IsAsRead(HANDLE file, const FileAsRead &read)
{
    FileAsRead::State now;
    return !read.Known() || (FileAsRead::StateOf(reinterpret_cast<std::intptr_t>(file), now) && now == read.Read());
}

} // namespace

class SafeFileWriter::Impl
{
public:
    Impl(const std::string &path, const FileAsRead &read);
    ~Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    bool ownFile() const { return read_.Sharing() == FileSharing::HeldByTheProgram; }
    bool mayKeepOwner();
    bool openTemporary(const std::wstring &folder, bool required);
    void holdTarget();
    void finishTemporary();
    void commitTemporary();
    void copyTemporaryOver();
    void commitInPlace();
    void overwriteInPlace(std::size_t total, const std::function<std::string_view()> &next);
    void checkSize(std::size_t expected) const;
    bool keepInMemory();
    void dropTemporary();

    std::string name_;
    std::wstring path_;
    FileAsRead read_;
    // The target opened without sharing, from the start where nothing else of ours has it
    // open, else from the commit on; or until then a handle that only looks at it.
    Win32Handle target_;
    bool held_ = false;
    BY_HANDLE_FILE_INFORMATION old_{};
    // The target's owner and DACL, read before a new file stands in for it.
    std::unique_ptr<FileSecurity> oldSecurity_;
    std::size_t oldSize_ = 0;
    // The new content's own file, while one stands in for the target, or keeps the content
    // until it is written over the target in place: hidden, and deleted by the system when
    // its handle closes, even in a killed process, until the commit.
    Win32Handle temporary_;
    std::wstring temporaryName_;
    std::size_t kept_ = 0;
    // Whether the content goes over the target in place.
    bool inPlace_ = false;
    // The new content, where it must wait to be written over the target in place and no
    // file could keep it.
    std::string pending_;
};

SafeFileWriter::Impl::Impl(const std::string &path, const FileAsRead &read)
    : name_(path), path_(ApiPath(path)), read_(read)
{
    // Opening for writing with no sharing proves that we may write the file and that no
    // other process has it open, before anything changes. Where our own run still reads
    // it (shared for reading only), that proof waits for the commit, when the run has let
    // the file go; until then a handle that reads no data looks at the file. The file that
    // was read must be there still: it is not created again. The program's own file is
    // shared with the handle that holds it; no other program knows it.
    const DWORD shared = ownFile() ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    target_ = Win32Handle(::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, shared, nullptr,
                                        read_.Known() ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    held_ = target_.valid();
    if (!held_ && ::GetLastError() == ERROR_SHARING_VIOLATION)
        target_ = Win32Handle(::CreateFileW(path_.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target_.valid()) {
        const DWORD err = ::GetLastError();
        if (read_.Known() && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND))
            throw ChangedError(path);
        throw CreateError(path, SystemErrorText(static_cast<int>(err)));
    }
    if (::GetFileType(target_.get()) != FILE_TYPE_DISK)
        throw CreateError(path, SystemErrorText(ERROR_INVALID_NAME));
    // A symbolic link stays one: the file it leads to is saved, under its own name.
    if (std::wstring final = FinalPathOf(target_.get()); !final.empty())
        path_ = std::move(final);
    if (!::GetFileInformationByHandle(target_.get(), &old_))
        throw CreateError(path, LastErrorText());
    if (old_.dwFileAttributes & kRefusedAttributes)
        throw CreateError(path, SystemErrorText(ERROR_ACCESS_DENIED));
    if (!IsAsRead(target_.get(), read_))
        throw ChangedError(path);
    oldSize_ = (static_cast<std::size_t>(old_.nFileSizeHigh) << 32) | old_.nFileSizeLow;
    // A file with other names would be parted from them by a replacement, and one whose owner
    // a new file cannot have would be taken from its owner: both are written over in place.
    // The program's own file keeps its security: the new content is copied into it.
    if (old_.nNumberOfLinks == 1 && ownFile() && openTemporary(FolderOf(path_), true))
        return;
    if (old_.nNumberOfLinks == 1 && !ownFile() && mayKeepOwner() && openTemporary(FolderOf(path_), true)) {
        if (const DWORD error = CopySecurity(*oldSecurity_, temporary_.get()); error != ERROR_SUCCESS) {
            dropTemporary();
            throw CreateError(path, SystemErrorText(static_cast<int>(error)));
        }
        return;
    }
    // In place: the content waits in a file of its own, beside the target or else in the
    // user's temporary folder, so that it is not held in memory; in memory where neither
    // takes one.
    inPlace_ = true;
    if (old_.nNumberOfLinks == 1 || !openTemporary(FolderOf(path_), false)) {
        if (const std::wstring folder = TemporaryFolder(); !folder.empty())
            openTemporary(folder, false);
    }
}

SafeFileWriter::Impl::~Impl()
{
    dropTemporary();
}

// Reads the target's security for a new file; false where the new file could not have the
// target's owner.
bool SafeFileWriter::Impl::mayKeepOwner()
{
    oldSecurity_ = std::make_unique<FileSecurity>(target_.get());
    if (oldSecurity_->Error() != ERROR_SUCCESS)
        throw CreateError(name_, SystemErrorText(static_cast<int>(oldSecurity_->Error())));
    return MayOwn(oldSecurity_->Owner());
}

// Whether a failure to create a file in a folder means that none can be made there, so the
// save goes in place: no right to add a file, a read-only medium. Any other (a name too
// long, a full disk, a lost connection) fails the save.
bool AdmitsNoNewFile(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

// A new file in folder, hidden and marked for deletion, under a name of its own length
// whatever the target's (".vb" and twelve hexadecimal digits), so that a long name is saved
// as a short one. Returns false, with nothing left behind, when the folder admits none, or
// for any failure where the file is not required; throws the create error for any other.
bool SafeFileWriter::Impl::openTemporary(const std::wstring &folder, bool required)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[16];
        std::swprintf(suffix, sizeof suffix / sizeof *suffix, L"%06x%06x", random() & 0xFFFFFFu, random() & 0xFFFFFFu);
        std::wstring name = folder + L".vb" + suffix;
        Win32Handle file(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC | WRITE_OWNER, 0,
                                       nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (file.valid()) {
            // A file the system would not delete on its own is not made at all.
            if (!MarkForDeletion(file.get(), true)) {
                file.close();
                ::DeleteFileW(name.c_str());
                return false;
            }
            temporary_ = std::move(file);
            temporaryName_ = std::move(name);
            return true;
        }
        const DWORD error = ::GetLastError();
        if (AdmitsNoNewFile(error) || (!required && error != ERROR_FILE_EXISTS))
            return false;
        if (error != ERROR_FILE_EXISTS)
            throw CreateError(name_, SystemErrorText(static_cast<int>(error)));
    }
    return false;
}

// Closing deletes a file still marked; one the commit unmarked is marked again first.
void SafeFileWriter::Impl::dropTemporary()
{
    if (temporaryName_.empty())
        return;
    if (temporary_.valid())
        MarkForDeletion(temporary_.get(), true);
    temporary_.close();
    ::DeleteFileW(temporaryName_.c_str());
    temporaryName_.clear();
}

// The target opened without sharing, now that nothing else of ours holds it.
void SafeFileWriter::Impl::holdTarget()
{
    if (held_)
        return;
    target_.close();
    target_ = Win32Handle(::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target_.valid()) {
        const DWORD err = ::GetLastError();
        if (read_.Known() && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND))
            throw ChangedError(name_);
        throw CreateError(name_, SystemErrorText(static_cast<int>(err)));
    }
    held_ = true;
}

void SafeFileWriter::Impl::write(std::string_view bytes)
{
    if (temporary_.valid()) {
        if (WriteAll(temporary_.get(), bytes)) {
            kept_ += bytes.size();
            return;
        }
        // A disk too full to keep the content beside a file saved in place: it waits in
        // memory instead, so that a save whose growth alone fits still goes through.
        const DWORD error = ::GetLastError();
        if (!inPlace_ || (error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL) || !keepInMemory())
            throw WriteError();
    }
    pending_.append(bytes);
}

// The content kept so far moved from its file into memory, the file dropped.
bool SafeFileWriter::Impl::keepInMemory()
{
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(temporary_.get(), start, nullptr, FILE_BEGIN))
        return false;
    pending_.resize(kept_);
    for (std::size_t done = 0; done < kept_;) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(kept_ - done, kCopyPieceBytes));
        if (!::ReadFile(temporary_.get(), pending_.data() + done, wanted, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    dropTemporary();
    kept_ = 0;
    return true;
}

void SafeFileWriter::Impl::commit()
{
    if (ownFile() && !inPlace_) {
        copyTemporaryOver();
        return;
    }
    // What takes time comes first: the new file gets its information and goes to disk.
    if (!inPlace_)
        finishTemporary();
    holdTarget();
    // The last look at the file before it is replaced, while no other program may open it:
    // nothing slow from here to the rename.
    if (!IsAsRead(target_.get(), read_))
        throw ChangedError(name_);
    if (!inPlace_)
        commitTemporary();
    else
        commitInPlace();
}

// The new content goes from its own file over the target through our handle on it: a file
// saved in place, and the program's own file, since the handle that holds it keeps any other
// file from taking its place. A kill meanwhile leaves nothing of the latter: the holder
// deletes that file, and the new one is still marked for deletion.
void SafeFileWriter::Impl::copyTemporaryOver()
{
    const HANDLE from = temporary_.get();
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(from, start, nullptr, FILE_BEGIN))
        throw WriteError();
    RawBuffer<char> piece;
    piece.resize(kCopyPieceBytes);
    std::size_t left = kept_;
    overwriteInPlace(kept_, [&] {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(left, kCopyPieceBytes));
        if (wanted > 0 && (!::ReadFile(from, piece.data(), wanted, &got, nullptr) || got == 0))
            throw WriteError();
        left -= got;
        return std::string_view(piece.data(), got);
    });
    dropTemporary();
}

// What a replacement by the system would keep of the old file: its attributes (the new
// file's hidden and temporary ones go) and its creation time; then the new bytes to disk.
void SafeFileWriter::Impl::finishTemporary()
{
    const HANDLE file = temporary_.get();
    FILE_BASIC_INFO basic{};
    basic.CreationTime.LowPart = old_.ftCreationTime.dwLowDateTime;
    basic.CreationTime.HighPart = static_cast<LONG>(old_.ftCreationTime.dwHighDateTime);
    basic.FileAttributes = old_.dwFileAttributes & kCarriedAttributes;
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic))
        throw WriteError();
    // Wine's call for the attributes lets the group and others write where they may read, as
    // far as the umask allows: the old file's mode is given again after it.
    if (UnderWine()) {
        if (const DWORD error = CopyModeUnderWine(*oldSecurity_, file); error != ERROR_SUCCESS)
            throw CreateError(name_, SystemErrorText(static_cast<int>(error)));
    }
    if (!::FlushFileBuffers(file))
        throw WriteError();
}

void SafeFileWriter::Impl::commitTemporary()
{
    const HANDLE file = temporary_.get();
    // The target may not be open, even by us, where it is replaced: under Wine at all,
    // on Windows without POSIX semantics.
    target_.close();
    held_ = false;
    // From here to the rename a kill leaves the whole new content under its hidden name.
    if (!MarkForDeletion(file, false))
        throw WriteError();
    bool replaced = RenameOver(file, path_);
    DWORD error = replaced ? ERROR_SUCCESS : ::GetLastError();
    // A system with neither rename by handle moves the file by name, once it is closed.
    if (!replaced
        && (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED
            || error == ERROR_INVALID_FUNCTION)) {
        temporary_.close();
        replaced =
            ::MoveFileExW(temporaryName_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        error = replaced ? ERROR_SUCCESS : ::GetLastError();
    }
    // Another program that holds the file (even for its attributes alone) keeps it from
    // being replaced: the system's reason names it.
    if (!replaced)
        throw CreateError(name_, SystemErrorText(static_cast<int>(error)));
    temporaryName_.clear();
    temporary_.close();
}

// The kept content over the target, which is held without sharing meanwhile: no other
// Windows program may write it.
void SafeFileWriter::Impl::commitInPlace()
{
    if (temporary_.valid()) {
        copyTemporaryOver();
    } else {
        std::string_view rest = pending_;
        overwriteInPlace(rest.size(), [&] {
            const std::string_view piece = rest.substr(0, kCopyPieceBytes);
            rest.remove_prefix(piece.size());
            return piece;
        });
    }
    if (!::FlushFileBuffers(target_.get()))
        throw WriteError();
}

// Writes the pieces next() gives over the target, a piece at a time, once the disk has room
// for total bytes, so that a full disk is found before the first byte of the old content is
// touched. The file's size is looked at before each piece and on both sides of the final
// cut: another program that appends to or shortens the file meanwhile (one that the share
// mode does not stop) stops the writing there, before a piece grows a shortened file again
// or the cut removes what was appended.
void SafeFileWriter::Impl::overwriteInPlace(std::size_t total, const std::function<std::string_view()> &next)
{
    const HANDLE file = target_.get();
    if (total > oldSize_ && !RoomFor(file, FolderOf(path_), total))
        throw WriteError();
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        throw WriteError();
    std::size_t offset = 0;
    for (std::string_view piece = next(); !piece.empty(); piece = next()) {
        checkSize(std::max(oldSize_, offset));
        if (!WriteAll(file, piece))
            throw WriteError();
        offset += piece.size();
    }
    checkSize(std::max(oldSize_, offset));
    if (!::SetEndOfFile(file))
        throw WriteError();
    checkSize(offset);
}

// During an overwrite in place: the file has the size that our writing gave it.
void SafeFileWriter::Impl::checkSize(std::size_t expected) const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(target_.get(), &size) || static_cast<std::uint64_t>(size.QuadPart) != expected)
        throw ChangedError(name_);
}

SafeFileWriter::SafeFileWriter(const std::string &path, const FileAsRead &read)
    : impl_(std::make_unique<Impl>(path, read))
{}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes)
{
    impl_->write(bytes);
}

// The content goes over the target in one go on Commit, where the file is held without sharing.
void SafeFileWriter::Overwrite(const Pump &)
{}

void SafeFileWriter::Commit()
{
    impl_->commit();
}
