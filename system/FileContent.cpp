/*
 * Serves reads at any offset of a file, through a handle of its own or, where none could be had,
 * from a copy in memory. A set path_ with no handle means the file was let go, and reads then
 * fail.
 */
#include "FileContent.h"

#include "Exception.h"

#include <cstring>
#include <utility>

FileContent::FileContent() = default;

FileContent::~FileContent()
{
    release();
}

// The source is left with handle -1, so its destructor cannot close the handle taken over.
FileContent::FileContent(FileContent &&other) noexcept
    : size_(std::exchange(other.size_, 0)), read_(other.read_), handle_(std::exchange(other.handle_, -1)),
      path_(std::move(other.path_)), opened_(other.opened_), sharing_(other.sharing_), copy_(std::move(other.copy_)),
      head_(std::move(other.head_)), named_(std::move(other.named_))
{}

FileContent &FileContent::operator=(FileContent &&other) noexcept
{
    if (this != &other) {
        release();
        size_ = std::exchange(other.size_, 0);
        read_ = other.read_;
        handle_ = std::exchange(other.handle_, -1);
        path_ = std::move(other.path_);
        opened_ = other.opened_;
        sharing_ = other.sharing_;
        copy_ = std::move(other.copy_);
        head_ = std::move(other.head_);
        named_ = std::move(other.named_);
    }
    return *this;
}

void FileContent::Read(std::size_t offset, char *target, std::size_t count) const
{
    // Subtracting avoids the overflow offset + count could have: with size 100 and offset 90, a
    // count of 20 exceeds the 10 left and throws.
    if (offset > size_ || count > size_ - offset)
        throw ReadError();
    // The head serves only while the file is open for reading (path_ tells a file let go).
    if (handle_ >= 0 && path_.empty() && count <= head_.size() && offset <= head_.size() - count)
        std::memcpy(target, head_.data() + offset, count);
    else if (handle_ >= 0)
        readHandle(offset, target, count);
    else if (!path_.empty())
        throw ReadError();
    else if (count > 0)
        std::memcpy(target, copy_.data() + offset, count);
}

bool FileContent::Unchanged() const
{
    // A copy in memory cannot change.
    if (handle_ < 0)
        return true;
    FileAsRead::State now;
    return FileAsRead::StateOf(handle_, now) && now.SameContent(read_);
}

void FileContent::readWhole(const FileReader &reader)
{
    reader.ReadAll(copy_);
    // Fewer bytes than the recorded size means the file shrank; Read would otherwise run past the
    // copy.
    if (copy_.size() < size_)
        throw ChangedError(reader.Target().Path());
}

void FileContent::release()
{
    if (handle_ >= 0)
        closeHandle();
    // closeHandle leaves handle_ as it was; resetting it prevents a second close.
    handle_ = -1;
    path_.clear();
    copy_ = RawBuffer<char>();
    head_.clear();
    size_ = 0;
}
