#pragma once

// Takes (F_RDLCK, F_WRLCK) or gives up (F_UNLCK) a record lock on the whole of the open file
// fd, as lockf and fcntl take them in other programs; an open file description lock, so
// that other descriptors and threads of this process neither drop nor meet it. Never waits.
// Returns 0 (also where the file system keeps no record locks), or errno: EAGAIN for a
// file locked against it.
int LockRecords(int fd, short type);
