#include "RecordLock.h"

#include <cerrno>
#include <fcntl.h>

int LockRecords(int fd, short type)
{
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    // A file system that keeps no record locks (some network and user-space ones) has no
    // program to keep out with them; flock still stands.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS)
        return 0;
    return errno == EACCES ? EAGAIN : errno;
}
