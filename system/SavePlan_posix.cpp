#include "FileDescriptor.h"
#include "SaveStrategies_posix.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

// Whether name in folder is a mount point of its own (a single file bind-mounted, as
// containers mount one): a rename over it fails with EBUSY.
bool IsMountPoint(int folder, const struct statx &parent, const std::string &name)
{
    struct statx file
    {};
    if (parent.stx_mask == 0 || ::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) != 0)
        return false;
    if (file.stx_dev_major != parent.stx_dev_major || file.stx_dev_minor != parent.stx_dev_minor)
        return true;
    return (file.stx_mask & parent.stx_mask & STATX_MNT_ID) != 0 && file.stx_mnt_id != parent.stx_mnt_id;
}

// Whether the folder admits new names but lets none be removed or renamed (append-only),
// or admits none at all (immutable): a new file named there could never go again.
bool KeepsEveryName(int folder, const struct statx &status)
{
    if ((status.stx_attributes_mask & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE))
        == (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE))
        return (status.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0;
    // Not told by statx: the flags themselves, where the folder may be opened to ask.
    FileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return fd.get() >= 0 && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0
           && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

} // namespace

// A file with other names would be parted from them by a replacement, a file mounted on its
// own cannot be replaced, and a folder that keeps every name would keep the new file's name
// beside it: each is overwritten in place, as is a file whose owner or attributes a new file
// could not have. The room on the disk is looked at when the overwrite begins, the last
// moment before it counts.
std::unique_ptr<SaveStrategy> PlanSave(const SaveTarget &saved)
{
    auto target = std::make_unique<HeldTarget>(saved);
    const int folder = target->Folder();
    // Asked once for both questions; where it cannot be told, all its fields stay 0.
    struct statx parent
    {};
    if (folder >= 0 && ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &parent) != 0)
        parent = {};
    if (folder >= 0 && target->Status().st_nlink == 1 && !IsMountPoint(folder, parent, target->Name())
        && !KeepsEveryName(folder, parent)) {
        if (std::unique_ptr<SaveStrategy> replace = ReplaceByNewFile(target))
            return replace;
    }
    return OverwriteInPlace(std::move(target));
}
