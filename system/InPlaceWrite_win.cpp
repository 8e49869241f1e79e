#include "InPlaceWrite_win.h"

#include "Exception.h"
#include "HeldTarget_win.h"
#include "RawBuffer.h"
#include "TemporaryFile_win.h"

#include <algorithm>
#include <cstdint>

namespace {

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

// During an overwrite in place: the file has the size that our writing gave it.
void CheckSize(const HeldTarget &target, std::size_t expected)
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(target.Handle(), &size) || static_cast<std::uint64_t>(size.QuadPart) != expected)
        throw ChangedError(target.Path());
}

} // namespace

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

// A full disk is found before the first byte of the old content is touched. The file's size
// is looked at before each piece and on both sides of the final cut: another program that
// appends to or shortens the file meanwhile (one that the share mode does not stop) stops
// the writing there, before a piece grows a shortened file again or the cut removes what
// was appended.
void OverwriteInPlace(const HeldTarget &target, std::size_t total, const std::function<std::string_view()> &next)
{
    const HANDLE file = target.Handle();
    const std::size_t oldSize = target.OldSize();
    if (total > oldSize && !RoomFor(file, FolderOf(target.FinalPath()), total))
        throw WriteError();
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        throw WriteError();
    std::size_t offset = 0;
    for (std::string_view piece = next(); !piece.empty(); piece = next()) {
        CheckSize(target, std::max(oldSize, offset));
        if (!WriteAll(file, piece))
            throw WriteError();
        offset += piece.size();
    }
    CheckSize(target, std::max(oldSize, offset));
    if (!::SetEndOfFile(file))
        throw WriteError();
    CheckSize(target, offset);
}

void CopyOver(const HeldTarget &target, TemporaryFile &from)
{
    const LARGE_INTEGER start{};
    if (!::SetFilePointerEx(from.Handle(), start, nullptr, FILE_BEGIN))
        throw WriteError();
    RawBuffer<char> piece;
    piece.resize(kCopyPieceBytes);
    std::size_t left = from.Size();
    OverwriteInPlace(target, from.Size(), [&] {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(left, kCopyPieceBytes));
        if (wanted > 0 && (!::ReadFile(from.Handle(), piece.data(), wanted, &got, nullptr) || got == 0))
            throw WriteError();
        left -= got;
        return std::string_view(piece.data(), got);
    });
    from.Drop();
}
