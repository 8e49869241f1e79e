/*
 * Takes device and inode from stat, not lstat, so a link and its target compare equal.
 */
#include "FileIdentity.h"

#include <sys/stat.h>

std::optional<FileIdentity> IdentifyFile(const std::string &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}
