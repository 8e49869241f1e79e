#include "FileContent.h"

#include "Exception.h"

#include <cstring>

FileContent::FileContent() = default;

// A file that is open cannot be replaced, and the save replaces it: here the file is read
// into memory at once.
FileContent::FileContent(const FileReader &reader)
    : size_(reader.Size())
{
    reader.ReadAll(copy_);
    if (copy_.size() < size_)
        throw ReadError();
}

FileContent::~FileContent()
{
    release();
}

void FileContent::Read(std::size_t offset, char *target, std::size_t count) const
{
    if (offset > size_ || count > size_ - offset)
        throw ReadError();
    if (count > 0)
        std::memcpy(target, copy_.data() + offset, count);
}

void FileContent::release()
{
    copy_ = RawBuffer<char>();
    size_ = 0;
}
