/*
 * Reads ranges of a file as single-byte units, narrowing UTF-16 text within the caller's own room.
 */
#include "FileText.h"

#include "TextEncoding.h"

// An odd trailing byte is not counted: 7 bytes from start 2 give 2 UTF-16 units.
FileText::FileText(const FileContent &file, std::size_t start, FileUnits units)
    : file_(file), start_(start), units_(units), length_(file.Size() <= start        ? 0
                                                         : units == FileUnits::Bytes ? file.Size() - start
                                                                                     : (file.Size() - start) / 2)
{}

bool FileText::Read(std::size_t offset, std::size_t count, char *room) const
{
    if (units_ == FileUnits::Bytes) {
        file_.Read(start_ + offset, room, count);
        return true;
    }
    // Here room must hold 2 * count bytes, though only count of them are results.
    file_.Read(start_ + 2 * offset, room, 2 * count);
    // Each unit's byte lands behind the units still to be read.
    return Utf16ToNarrow(room, count, room, units_ == FileUnits::Utf16Be) == Narrowing::Done;
}
