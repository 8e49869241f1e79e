#include "FileText.h"

#include "Exception.h"
#include "LineBreaks.h"
#include "TextEncoding.h"
#include "Tuning.h"

#include <algorithm>
#include <cstring>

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
    file_.Read(start_ + 2 * offset, room, 2 * count);
    // Each unit's byte lands behind the units still to be read.
    return Utf16ToNarrow(room, count, room, units_ == FileUnits::Utf16Be) == Narrowing::Done;
}

RawBuffer<char> FileText::ReadWhole(std::size_t &leading) const
{
    RawBuffer<char> bytes;
    bytes.resize(leading + length_);
    // Bytes are read where they go, at once; UTF-16 units a piece at a time through room.
    const bool inPlace = RoomFor(1) == 1;
    const std::size_t piece = inPlace ? length_ : kWholePieceBytes;
    RawBuffer<char> room;
    bool same = true;
    try {
        for (std::size_t done = 0, count = 0; same && done < length_; done += count) {
            count = std::min(piece, length_ - done);
            char *const target = bytes.data() + leading + done;
            if (inPlace) {
                same = Read(done, count, target);
            } else {
                room.resize(RoomFor(count));
                same = Read(done, count, room.data());
                std::memcpy(target, room.data(), count);
            }
        }
    } catch (const Exception &) {
        same = false;
    }
    // Another program changed the file since the load: its text is gone.
    if (!same) {
        bytes.resize(leading);
        return bytes;
    }
    NormaliseBreaks(bytes, leading, CountBreaks(bytes.data() + leading, length_));
    return bytes;
}
