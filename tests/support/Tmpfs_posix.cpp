/*
 * Mounts and detaches a tmpfs; without root the mount is not tried and reports false.
 */
#include "SmallTmpfs.h"

#include "ChildProcess.h"

#include <sys/mount.h>

bool MountTmpfs(const std::string &path, const std::string &options)
{
    return IsRoot() && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

void Unmount(const std::string &path)
{
    ::umount2(path.c_str(), MNT_DETACH);
}
