#include "FileReader.h"

#include "Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileReader::FileReader(const std::string &path)
    : path_(path)
{
    // O_NONBLOCK: opening a pipe without a writer must not wait for one.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        throw OpenError(path, SystemErrorText(errno));
    struct stat status;
    if (::fstat(fd_, &status) != 0) {
        const int err = errno;
        ::close(fd_);
        throw OpenError(path, SystemErrorText(err));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd_);
        throw OpenError(path, S_ISDIR(status.st_mode) ? SystemErrorText(EISDIR)
                                                      : std::string("Not a regular file"));
    }
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd_);
        throw OpenError(path, SystemErrorText(err));
    }
    size_ = static_cast<std::size_t>(status.st_size);
}

FileReader::~FileReader()
{
    ::close(fd_);
}

std::size_t FileReader::ReadAt(std::size_t offset, char *target, std::size_t count) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_, target + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Exception("Stream read error");
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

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
