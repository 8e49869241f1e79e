#include "SafeFileWriter.h"

#include "Exception.h"
#include "Win32Handle.h"
#include "Win32Text.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <windows.h>

namespace {

// The attributes under which Windows refuses to create a file over an existing one. Wine
// lets CREATE_ALWAYS pass over a hidden file, so they are checked here, not left to it.
constexpr DWORD kRefusedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// "\\?\" and a path of MAX_PATH characters.
constexpr std::size_t kReplaceablePath = 4 + MAX_PATH;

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

bool SetSize(HANDLE file, std::size_t size)
{
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(size);
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

// The folder part of a path as the file functions take it, with its final separator.
std::wstring FolderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring NameOf(const std::wstring &path)
{
    return path.substr(path.find_last_of(L'\\') + 1);
}

// Whether the file open as handle is the one read, as it was read.
bool IsAsRead(HANDLE file, const FileIdentity &read)
{
    FileIdentity::State now;
    return !read.Known() || (FileIdentity::StateOf(reinterpret_cast<std::intptr_t>(file), now) && now == read.Read());
}

} // namespace

class SafeFileWriter::Impl
{
public:
    Impl(const std::string &path, const FileIdentity &read);
    ~Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    bool openTemporary();
    void commitTemporary();
    void commitInPlace();

    std::string name_;
    std::wstring path_;
    FileIdentity read_;
    Win32Handle target_;
    std::size_t oldSize_ = 0;
    // The new content's own file, while one stands in for the target.
    Win32Handle temporary_;
    std::wstring temporaryName_;
    // The new content, where it must wait to be written over the target in place.
    std::string pending_;
};

SafeFileWriter::Impl::Impl(const std::string &path, const FileIdentity &read)
    : name_(path), path_(ApiPath(path)), read_(read)
{
    // Opening for writing with no sharing proves that we may write the file and that no
    // other process has it open, before anything changes. The file that was read must be
    // there still: it is not created again.
    target_ = Win32Handle(::CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        read_.Known() ? OPEN_EXISTING : OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target_.valid()) {
        const DWORD err = ::GetLastError();
        if (read_.Known() && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND))
            throw ChangedError(path);
        throw CreateError(path, SystemErrorText(static_cast<int>(err)));
    }
    if (::GetFileType(target_.get()) != FILE_TYPE_DISK)
        throw CreateError(path, SystemErrorText(ERROR_INVALID_NAME));
    BY_HANDLE_FILE_INFORMATION information;
    if (!::GetFileInformationByHandle(target_.get(), &information))
        throw CreateError(path, LastErrorText());
    if (information.dwFileAttributes & kRefusedAttributes)
        throw CreateError(path, SystemErrorText(ERROR_ACCESS_DENIED));
    if (!IsAsRead(target_.get(), read_))
        throw ChangedError(path);
    oldSize_ = (static_cast<std::size_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    // A file with other names would be parted from them by a replacement.
    if (information.nNumberOfLinks == 1)
        openTemporary();
}

SafeFileWriter::Impl::~Impl()
{
    if (!temporaryName_.empty()) {
        temporary_.close();
        ::DeleteFileW(temporaryName_.c_str());
    }
}

// A new file beside the target. Returns false, with nothing left behind, when the folder
// admits none.
bool SafeFileWriter::Impl::openTemporary()
{
    std::random_device random;
    const std::wstring stem = FolderOf(path_) + L"." + NameOf(path_) + L".";
    for (int attempt = 0; attempt < 16; ++attempt) {
        wchar_t suffix[16];
        std::swprintf(suffix, sizeof suffix / sizeof *suffix, L"%06x", random() & 0xFFFFFFu);
        std::wstring name = stem + suffix;
        Win32Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.valid()) {
            temporary_ = std::move(file);
            temporaryName_ = std::move(name);
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

void SafeFileWriter::Impl::write(std::string_view bytes)
{
    if (!temporary_.valid()) {
        pending_.append(bytes);
        return;
    }
    if (!WriteAll(temporary_.get(), bytes))
        throw WriteError();
}

void SafeFileWriter::Impl::commit()
{
    if (!temporaryName_.empty())
        commitTemporary();
    else
        commitInPlace();
}

void SafeFileWriter::Impl::commitTemporary()
{
    if (!::FlushFileBuffers(temporary_.get()) || !temporary_.close())
        throw WriteError();
    // The last look at the file before it goes, while no other program may open it.
    if (!IsAsRead(target_.get(), read_))
        throw ChangedError(name_);
    // The replacement opens the target itself, which our handle without sharing would refuse.
    target_.close();
    // ReplaceFileW keeps the target's attributes, security and creation time; where the
    // file system refuses it, a plain move still replaces the target in one step. Past 260
    // characters only the move: Wine's ReplaceFileW writes beyond its buffers there.
    const bool replaced = (path_.size() < kReplaceablePath
                           && ::ReplaceFileW(path_.c_str(), temporaryName_.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        || ::MoveFileExW(temporaryName_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced)
        throw WriteError();
    temporaryName_.clear();
}

// Overwrites the target in place after reserving the space the new content needs, so a
// full disk is found before the first byte of the old content is touched.
void SafeFileWriter::Impl::commitInPlace()
{
    const HANDLE file = target_.get();
    if (!IsAsRead(file, read_))
        throw ChangedError(name_);
    if (pending_.size() > oldSize_ && !SetSize(file, pending_.size())) {
        // The old bytes are intact; give back any tail the reservation added.
        SetSize(file, oldSize_);
        throw WriteError();
    }
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !WriteAll(file, pending_) || !::SetEndOfFile(file)
        || !::FlushFileBuffers(file))
        throw WriteError();
}

SafeFileWriter::SafeFileWriter(const std::string &path, const FileIdentity &read)
    : impl_(std::make_unique<Impl>(path, read))
{
}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes)
{
    impl_->write(bytes);
}

// The content goes over the target in one go on Commit, where the file is held without sharing.
void SafeFileWriter::Overwrite(const std::function<void()> &) {}

void SafeFileWriter::Commit()
{
    impl_->commit();
}
