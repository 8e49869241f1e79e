#include "HeldTarget_posix.h"

#include "Exception.h"
#include "OpenRegularFile.h"

#include <cerrno>
#include <fcntl.h>

HeldTarget::HeldTarget(const SaveTarget &target) : path_(target.Path()), identity_(target.Identity())
{
    if (identity_.Known())
        openRead();
    else
        openByPath();
    if (::fstat(fd_.get(), &status_) != 0)
        throw CreateError(path_, SystemErrorText(errno));
}

// The file that was read, reached from its folder by its own name, following no link: a
// name that no longer names it, as it was read, is a file changed by another program.
void HeldTarget::openRead()
{
    const int folder = Folder();
    // A folder that could not be opened (a path too long, no descriptor left) is not a change.
    if (folder < 0 && identity_.FolderError() != 0)
        throw CreateError(path_, SystemErrorText(identity_.FolderError()));
    if (folder < 0)
        throw ChangedError(path_);
    // Opening for writing proves that we may write the file before anything changes.
    fd_ = FileDescriptor(
        ::openat(folder, identity_.Name().c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd_.get() < 0) {
        const int err = errno;
        if (!NameHolds(false))
            throw ChangedError(path_);
        throw CreateError(path_, SystemErrorText(err));
    }
    if (const int err = LockAgainstWriters(fd_.get(), FileUse::Write); err != 0)
        throw CreateError(path_, SystemErrorText(err));
    FileAsRead::State now;
    if (!FileAsRead::StateOf(fd_.get(), now) || now != identity_.Read())
        throw ChangedError(path_);
}

// A save of a text that was not read from the file: the path is resolved here, once.
void HeldTarget::openByPath()
{
    std::string reason;
    fd_ = OpenRegularFile(path_, FileUse::Write, reason);
    if (fd_.get() < 0)
        throw CreateError(path_, reason);
    identity_ = FileAsRead::OfOpenFile(fd_.get(), path_);
}

bool HeldTarget::NameHolds(bool sameState) const
{
    FileAsRead::State there;
    if (!FileAsRead::StateAt(identity_.Folder(), identity_.Name(), there))
        return false;
    return sameState ? there == identity_.Read() : there.SameFile(identity_.Read());
}

void HeldTarget::CheckUnchanged() const
{
    FileAsRead::State now;
    if (!FileAsRead::StateOf(fd_.get(), now) || now != identity_.Read())
        throw ChangedError(path_);
    if (Folder() >= 0 && !NameHolds(true))
        throw ChangedError(path_);
}

// The size comes last, the closest it can be to what follows.
void HeldTarget::CheckStillThere(std::uint64_t size) const
{
    if (Folder() >= 0 && !NameHolds(false))
        throw ChangedError(path_);
    struct stat now
    {};
    if (::fstat(fd_.get(), &now) != 0 || static_cast<std::uint64_t>(now.st_size) != size)
        throw ChangedError(path_);
}
