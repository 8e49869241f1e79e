#pragma once

#include "Exception.h"
#include "FileText.h"
#include "LineBreaks.h"
#include "RawBuffer.h"
#include "Tuning.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The whole text after leading free units, each break made CR LF (which may give it other
// free room in front: leading is set to where it starts); only the free units where the file
// no longer holds it. A text in its file held whole in memory, as the tests compare roads.
inline RawBuffer<char> ReadWhole(const FileText &text, std::size_t &leading)
{
    const std::size_t length = text.Length();
    RawBuffer<char> bytes;
    bytes.resize(leading + length);
    // Bytes are read where they go, at once; UTF-16 units a piece at a time through room.
    const bool inPlace = text.RoomFor(1) == 1;
    const std::size_t piece = inPlace ? length : kWholePieceBytes;
    RawBuffer<char> room;
    bool same = true;
    try {
        for (std::size_t done = 0, count = 0; same && done < length; done += count) {
            count = std::min(piece, length - done);
            char *const target = bytes.data() + leading + done;
            if (inPlace) {
                same = text.Read(done, count, target);
            } else {
                room.resize(text.RoomFor(count));
                same = text.Read(done, count, room.data());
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
    NormaliseBreaks(bytes, leading, CountBreaks(bytes.data() + leading, length));
    return bytes;
}
