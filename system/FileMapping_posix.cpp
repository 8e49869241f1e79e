#include "FileMapping.h"

#include <new>
#include <sys/mman.h>
#include <utility>

// A shared lock keeps cooperating writers out while the file is read; one that ignores it
// and shortens the file while it is mapped would fault the reading, as with any mapping.
FileMapping::FileMapping(const FileReader &reader)
    : size_(reader.Size())
{
    if (size_ == 0)
        return;
    void *block = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, static_cast<int>(reader.handle_), 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    // The file is read once from its start to its end.
    ::madvise(block, size_, MADV_SEQUENTIAL);
    data_ = static_cast<const char *>(block);
}

FileMapping::~FileMapping()
{
    release();
}

FileMapping::FileMapping(FileMapping &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

FileMapping &FileMapping::operator=(FileMapping &&other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void FileMapping::release()
{
    if (data_)
        ::munmap(const_cast<char *>(data_), size_);
    data_ = nullptr;
    size_ = 0;
}
