#include "OpenRegularFile.h"

#include "Exception.h"
#include "RecordLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

int LockAgainstWriters(int fd, FileUse use)
{
    const bool write = use == FileUse::Write;
    if (::flock(fd, (write ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        return errno;
    return LockRecords(fd, write ? F_WRLCK : F_RDLCK);
}

FileDescriptor OpenRegularFile(const std::string &path, FileUse use, std::string &reason)
{
    // O_NONBLOCK: opening a pipe without a writer must not wait for one.
    constexpr int kCommon = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    FileDescriptor fd(use == FileUse::Write ? ::open(path.c_str(), O_RDWR | O_CREAT | kCommon, 0666)
                                            : ::open(path.c_str(), O_RDONLY | kCommon));
    if (fd.get() < 0) {
        const int err = errno;
        // A socket cannot be opened at all (ENXIO): it is no regular file, as a pipe is not.
        struct stat named;
        if (err == ENXIO && ::stat(path.c_str(), &named) == 0 && S_ISSOCK(named.st_mode))
            reason = kNotARegularFile;
        else
            reason = SystemErrorText(err);
        return fd;
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0) {
        reason = SystemErrorText(errno);
        return FileDescriptor();
    }
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? SystemErrorText(EISDIR) : std::string(kNotARegularFile);
        return FileDescriptor();
    }
    if (const int err = LockAgainstWriters(fd.get(), use); err != 0) {
        reason = SystemErrorText(err);
        return FileDescriptor();
    }
    return fd;
}
