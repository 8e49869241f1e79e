#include "FileContent.h"

#include "Exception.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FileContent::FileContent(const FileReader &reader)
    : size_(reader.Size()), read_(reader.Identity().Read()), named_(reader.path_)
{
    // A descriptor of its own keeps the file open once the reader closes its one; the
    // reader's lock goes with the reader.
    const int own = ::fcntl(static_cast<int>(reader.handle_), F_DUPFD_CLOEXEC, 0);
    if (own >= 0) {
        handle_ = own;
        return;
    }
    // No descriptor to spare: the bytes are read whole now.
    readWhole(reader);
}

// A descriptor does not keep the file from being replaced.
void FileContent::CloseFile()
{}

void FileContent::ReopenFile()
{}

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
