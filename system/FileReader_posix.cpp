#include "FileReader.h"

#include "Exception.h"
#include "OpenRegularFile.h"
#include "RecordLock.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <string>
#include <sys/file.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// A file of a lower layer of an overlay file system (a container's image, a live system)
// gets a copy of its own in the upper layer the first time it is opened for writing, which
// gives it another change time, and on some mounts another inode number: the save's own
// open would find it changed by another program. Copied up here instead, before its identity
// is noted, through the very file open (not its name), by an open for writing that neither
// truncates nor writes: the bytes, size and modification time stay. Where this process may
// not write the file nothing happens, and the save says why it cannot.
void CopyUpFromLowerLayer(int fd)
{
    struct statfs fileSystem
    {};
    if (::fstatfs(fd, &fileSystem) != 0 || fileSystem.f_type != OVERLAYFS_SUPER_MAGIC)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int writable = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (writable >= 0)
        ::close(writable);
}

} // namespace

// No share modes here: a file held by the program is read as any other.
FileReader::FileReader(const std::string &path, FileSharing) : target_(path)
{
    std::string reason;
    FileDescriptor fd = OpenRegularFile(path, FileUse::Read, reason);
    if (fd.get() < 0)
        throw OpenError(path, reason);
    CopyUpFromLowerLayer(fd.get());
    // Noted once locked: what another program wrote before that is part of what is read.
    target_ = SaveTarget(path, FileAsRead::OfOpenFile(fd.get(), path));
    size_ = static_cast<std::size_t>(target_.Identity().Read().size);
    handle_ = fd.release();
}

FileReader::~FileReader()
{
    // FileContent keeps a descriptor of its own to this open file, and so would hold the locks.
    LockRecords(static_cast<int>(handle_), F_UNLCK);
    ::flock(static_cast<int>(handle_), LOCK_UN);
    ::close(static_cast<int>(handle_));
}

std::size_t FileReader::ReadAt(std::size_t offset, char *target, std::size_t count) const
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(static_cast<int>(handle_), target + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ReadError();
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}
