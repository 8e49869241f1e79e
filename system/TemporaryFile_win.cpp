#include "TemporaryFile_win.h"

#include "Exception.h"
#include "InPlaceWrite_win.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace {

// Whether a failure to create a file in a folder means that none can be made there, so the
// save goes in place: no right to add a file, a read-only medium. Any other (a name too
// long, a full disk, a lost connection) fails the save.
bool AdmitsNoNewFile(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
}

} // namespace

bool TemporaryFile::Open(const std::wstring &folder, bool required, const std::string &path)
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
            file_ = std::move(file);
            name_ = std::move(name);
            return true;
        }
        const DWORD error = ::GetLastError();
        if (AdmitsNoNewFile(error) || (!required && error != ERROR_FILE_EXISTS))
            return false;
        if (error != ERROR_FILE_EXISTS)
            throw CreateError(path, SystemErrorText(static_cast<int>(error)));
    }
    return false;
}

bool TemporaryFile::Write(std::string_view bytes)
{
    if (!WriteAll(file_.get(), bytes))
        return false;
    size_ += bytes.size();
    return true;
}

bool TemporaryFile::ReadAll(std::string &bytes)
{
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN))
        return false;
    bytes.resize(size_);
    for (std::size_t done = 0; done < size_;) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size_ - done, kCopyPieceBytes));
        if (!::ReadFile(file_.get(), bytes.data() + done, wanted, &got, nullptr) || got == 0)
            return false;
        done += got;
    }
    return true;
}

void TemporaryFile::GiveUp()
{
    name_.clear();
    file_.close();
}

void TemporaryFile::Drop()
{
    if (name_.empty())
        return;
    if (file_.valid())
        MarkForDeletion(file_.get(), true);
    file_.close();
    ::DeleteFileW(name_.c_str());
    name_.clear();
    size_ = 0;
}
