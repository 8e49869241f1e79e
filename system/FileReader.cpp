#include "FileReader.h"

void FileReader::ReadAll(RawBuffer<char> &buffer, std::size_t leading) const
{
    buffer.clear();
    buffer.reserve(leading + size_ + 1);
    // The file may have grown since it was opened: read on to its real end.
    std::size_t filled = leading;
    for (;;) {
        if (filled == buffer.capacity())
            buffer.reserve(buffer.capacity() + buffer.capacity() / 2 + 65536);
        const std::size_t room = buffer.capacity() - filled;
        const std::size_t got = ReadAt(filled - leading, buffer.data() + filled, room);
        filled += got;
        if (got < room)
            break;
    }
    buffer.resize(filled);
}
