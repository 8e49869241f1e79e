#include "HeldTarget_win.h"

#include "Exception.h"
#include "OpenRegularFile.h"
#include "Win32Text.h"

#include <utility>

namespace {

// The attribute that says the file is not to be written: the save is refused, as Windows
// refuses to open such a file for writing.
constexpr DWORD kRefusedAttributes = FILE_ATTRIBUTE_READONLY;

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

} // namespace

std::wstring FolderOf(const std::wstring &path)
{
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

HeldTarget::HeldTarget(const SaveTarget &target)
    : name_(target.Path()), path_(ApiPath(target.Path())), read_(target.Identity())
{
    // Opening for writing with no sharing proves that we may write the file and that no
    // other process has it open, before anything changes. Where our own run still reads
    // it (shared for reading only), that proof waits for the commit, when the run has let
    // the file go; until then a handle that reads no data looks at the file. The file that
    // was read must be there still: it is not created again. The program's own file is
    // shared with the handle that holds it; no other program knows it.
    const DWORD shared = OwnFile() ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0;
    DWORD err = ERROR_SUCCESS;
    target_ = OpenRegularFile(path_, GENERIC_READ | GENERIC_WRITE, shared, read_.Known() ? OPEN_EXISTING : OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, err);
    held_ = target_.valid();
    if (!held_ && err == ERROR_SHARING_VIOLATION)
        target_ = OpenRegularFile(path_, FILE_READ_ATTRIBUTES | READ_CONTROL,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, err);
    if (!target_.valid()) {
        if (read_.Known() && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND))
            throw ChangedError(name_);
        throw CreateError(name_, SystemErrorText(static_cast<int>(err)));
    }
    if (std::wstring final = FinalPathOf(target_.get()); !final.empty())
        path_ = std::move(final);
    if (!::GetFileInformationByHandle(target_.get(), &old_))
        throw CreateError(name_, LastErrorText());
    if (old_.dwFileAttributes & kRefusedAttributes)
        throw CreateError(name_, SystemErrorText(ERROR_ACCESS_DENIED));
    CheckAsRead();
    oldSize_ = (static_cast<std::size_t>(old_.nFileSizeHigh) << 32) | old_.nFileSizeLow;
}

void HeldTarget::Hold()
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

void HeldTarget::Close()
{
    target_.close();
    held_ = false;
}

void HeldTarget::CheckAsRead() const
{
    FileAsRead::State now;
    if (read_.Known()
        && (!FileAsRead::StateOf(reinterpret_cast<std::intptr_t>(target_.get()), now) || now != read_.Read()))
        throw ChangedError(name_);
}
