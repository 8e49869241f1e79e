#include "FileMapping.h"

#include "VanishingPages.h"

#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The mapped file, open as long as the mapping stands, and its pages watched: a shared
// lock keeps cooperating writers out while the file is read, but one that ignores it may
// shorten the file under the mapping.
struct FileMapping::Watch
{
    Watch(int descriptor, const void *begin, std::size_t size) : pages(begin, size), fd(descriptor) {}
    ~Watch() { ::close(fd); }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    VanishingPages pages;
    int fd;
};

FileMapping::FileMapping() = default;

FileMapping::FileMapping(const FileReader &reader)
    : size_(reader.Size())
{
    if (size_ == 0)
        return;
    const int fd = static_cast<int>(reader.handle_);
    void *const block = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (block != MAP_FAILED) {
        const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        try {
            if (own < 0)
                throw std::bad_alloc();
            watch_ = std::make_unique<Watch>(own, block, size_);
            // The file is read once from its start to its end.
            ::madvise(block, size_, MADV_SEQUENTIAL);
            data_ = static_cast<const char *>(block);
            return;
        } catch (const std::bad_alloc &) {
            if (own >= 0 && !watch_)
                ::close(own);
            ::munmap(block, size_);
        }
    }
    // No room in the address space, a file system that cannot map, or no way to watch the
    // pages: the file is read instead.
    size_ = 0;
    reader.ReadAll(copy_);
    data_ = copy_.data();
    size_ = copy_.size();
}

FileMapping::~FileMapping()
{
    release();
}

FileMapping::FileMapping(FileMapping &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)), copy_(std::move(other.copy_)),
      watch_(std::move(other.watch_))
{
}

FileMapping &FileMapping::operator=(FileMapping &&other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        copy_ = std::move(other.copy_);
        watch_ = std::move(other.watch_);
    }
    return *this;
}

bool FileMapping::Intact() const
{
    if (!watch_)
        return true;
    // A file shortened within its last page faults nowhere: its size tells.
    struct stat status{};
    return !watch_->pages.Vanished() && ::fstat(watch_->fd, &status) == 0
        && static_cast<std::size_t>(status.st_size) >= size_;
}

void FileMapping::release()
{
    if (watch_)
        ::munmap(const_cast<char *>(data_), size_);
    // After the mapping is gone, so that no fault in it goes unwatched.
    watch_.reset();
    copy_ = RawBuffer<char>();
    data_ = nullptr;
    size_ = 0;
}
