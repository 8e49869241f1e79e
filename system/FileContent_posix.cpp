#include "FileContent.h"

#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Enough for the first lines of a text of records, and the layout check's look at them.
constexpr std::size_t kHeadBytes = 4096;

std::string ProcName(std::intptr_t fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

FileContent::FileContent(const FileReader &reader)
    : size_(reader.Size()), read_(reader.Target().Identity().Read()), named_(reader.Target().Path())
{
    // A descriptor of its own keeps the file open once the reader closes its one; the
    // reader's lock goes with the reader.
    const int own = ::fcntl(static_cast<int>(reader.handle_), F_DUPFD_CLOEXEC, 0);
    if (own >= 0) {
        handle_ = own;
        head_.resize(std::min<std::size_t>(size_, kHeadBytes));
        readHandle(0, head_.data(), head_.size());
        return;
    }
    // No descriptor to spare: the bytes are read whole now.
    readWhole(reader);
}

// A descriptor does not keep the file from being replaced, but one open for reading keeps
// an overwrite in place from taking a write lease on it. It gives way to one that only
// holds the file (O_PATH), through which the very file is opened again, even where its name
// has gone; reads fail meanwhile.
void FileContent::CloseFile()
{
    if (handle_ < 0 || !path_.empty())
        return;
    const int held = ::open(ProcName(handle_).c_str(), O_PATH | O_CLOEXEC);
    // No descriptor to spare: the reading one stays, and the save does without a lease.
    if (held < 0)
        return;
    closeHandle();
    handle_ = held;
    path_ = named_;
}

void FileContent::ReopenFile()
{
    if (handle_ < 0 || path_.empty())
        return;
    const int fd = ::open(ProcName(handle_).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    FileAsRead::State now;
    if (fd < 0)
        throw ReadError();
    if (!FileAsRead::StateOf(fd, now) || !now.SameContent(read_)) {
        ::close(fd);
        throw ReadError();
    }
    closeHandle();
    handle_ = fd;
    path_.clear();
}

void FileContent::readHandle(std::size_t offset, char *target, std::size_t count) const
{
    while (count > 0) {
        const ssize_t got = ::pread(static_cast<int>(handle_), target, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ReadError();
        // Nothing more where bytes were: another program has shortened the file.
        if (got == 0)
            throw ChangedError(named_);
        target += got;
        offset += static_cast<std::size_t>(got);
        count -= static_cast<std::size_t>(got);
    }
}

void FileContent::closeHandle()
{
    ::close(static_cast<int>(handle_));
}
