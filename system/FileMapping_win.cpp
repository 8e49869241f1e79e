#include "FileMapping.h"

#include <utility>

// A mapped file cannot be replaced while the mapping stands, and the save replaces it:
// here the file is read into memory instead. Nothing can shorten the bytes read.
struct FileMapping::Watch
{
};

FileMapping::FileMapping() = default;

FileMapping::FileMapping(const FileReader &reader)
{
    reader.ReadAll(copy_);
    data_ = copy_.data();
    size_ = copy_.size();
}

FileMapping::~FileMapping() = default;

FileMapping::FileMapping(FileMapping &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), copy_(std::move(other.copy_))
{
}

FileMapping &FileMapping::operator=(FileMapping &&other) noexcept
{
    if (this != &other) {
        copy_ = std::move(other.copy_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool FileMapping::Intact() const
{
    return true;
}

void FileMapping::release()
{
    copy_ = RawBuffer<char>();
    data_ = nullptr;
    size_ = 0;
}
