#include "SafeFileWriter.h"

#include "AccessCopy.h"
#include "DeferredSignals.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "FirstFailure.h"
#include "RawBuffer.h"
#include "RecordLock.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <optional>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The content of an in-place save is kept in blocks of this size: each its own mapping,
// faulted in as huge pages, and never moved as it grows.
constexpr std::size_t kKeptBlock = std::size_t(4) << 20;

bool WriteAllAt(int fd, std::size_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

void SyncFolder(int folder)
{
    FileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// A name in the folder that is removed with its owner unless it was given up.
class OwnedName
{
public:
    OwnedName() = default;
    OwnedName(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    ~OwnedName()
    {
        if (!name_.empty())
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    OwnedName(OwnedName &&other) noexcept : folder_(other.folder_), name_(std::exchange(other.name_, {})) {}
    OwnedName &operator=(OwnedName &&other) noexcept
    {
        OwnedName(std::move(other)).swap(*this);
        return *this;
    }
    void swap(OwnedName &other) noexcept
    {
        std::swap(folder_, other.folder_);
        name_.swap(other.name_);
    }
    bool empty() const { return name_.empty(); }
    const std::string &get() const { return name_; }
    void release() { name_.clear(); }

private:
    int folder_ = -1;
    std::string name_;
};

// A fresh ".<name>.XXXXXX" with six random letters. A long name is cut short so that the
// hidden one stays within the length a folder entry may have.
std::string HiddenName(const std::string &name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kAdded = std::char_traits<char>::length("..XXXXXX");
    // Appended piece by piece: "." + a temporary makes GCC 12 warn of an overlap that
    // cannot happen (-Wrestrict).
    std::string hidden(1, '.');
    hidden.append(name, 0, NAME_MAX - kAdded);
    hidden += '.';
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 6; ++i)
        hidden += kLetters[pick(random)];
    return hidden;
}

// The name through which an open file without a name of its own can be linked into a folder.
std::string ProcName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether name in folder is a mount point of its own (a single file bind-mounted, as
// containers mount one): a rename over it fails with EBUSY.
bool IsMountPoint(int folder, const std::string &name)
{
    struct statx file
    {};
    struct statx parent
    {};
    if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) != 0
        || ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &parent) != 0)
        return false;
    if (file.stx_dev_major != parent.stx_dev_major || file.stx_dev_minor != parent.stx_dev_minor)
        return true;
    return (file.stx_mask & parent.stx_mask & STATX_MNT_ID) != 0 && file.stx_mnt_id != parent.stx_mnt_id;
}

// Whether the folder admits new names but lets none be removed or renamed (append-only),
// or admits none at all (immutable): a new file named there could never go again.
bool KeepsEveryName(int folder)
{
    struct statx status
    {};
    if (::statx(folder, "", AT_EMPTY_PATH, 0, &status) == 0
        && (status.stx_attributes_mask & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE))
               == (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE))
        return (status.stx_attributes & (STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE)) != 0;
    // Not told by statx: the flags themselves, where the folder may be opened to ask.
    FileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    return fd.get() >= 0 && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0
           && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// The largest file this process may write (RLIMIT_FSIZE): a write past it fails, and
// raises SIGXFSZ, whose default ends the program.
std::size_t LargestFileAllowed()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

// Whether this process may take the blocks a file system keeps for the administrator: ext2,
// ext3 and ext4 let a process with CAP_SYS_RESOURCE have them, whoever it runs as.
bool MayUseReservedBlocks()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) == 0
           && (data[CAP_TO_INDEX(CAP_SYS_RESOURCE)].effective & CAP_TO_MASK(CAP_SYS_RESOURCE)) != 0;
}

// The blocks of the file system holding fd that this process may fill; none where it cannot tell.
std::optional<unsigned long long> BlocksFree(int fd, unsigned long long &blockSize)
{
    struct statvfs room
    {};
    if (::fstatvfs(fd, &room) != 0 || room.f_frsize == 0)
        return std::nullopt;
    blockSize = room.f_frsize;
    if (!MayUseReservedBlocks())
        return room.f_bavail;
    // Of the reserve, ext4 keeps back a pool from everyone: 2% of the blocks, at most 4096.
    const unsigned long long pool = std::min<unsigned long long>(room.f_blocks / 50, 4096);
    return room.f_bfree > pool ? room.f_bfree - pool : 0;
}

// Whether the file system holding fd has room for count more bytes, as far as it tells.
bool RoomFor(int fd, std::size_t count)
{
    unsigned long long blockSize = 0;
    const std::optional<unsigned long long> blocks = BlocksFree(fd, blockSize);
    return count == 0 || !blocks || *blocks >= (count + blockSize - 1) / blockSize;
}

// Where nothing can be reserved (no fallocate: ext2, ext3, ext4 without extents): whether the
// file system has room for the file, as status tells of it, to take size bytes. A file there
// is mapped by blocks of block numbers, four bytes each, in up to three levels: those count
// too, less what the file holds already.
bool RoomToGrow(int fd, const struct stat &status, std::uint64_t size)
{
    unsigned long long blockSize = 0;
    const std::optional<unsigned long long> blocks = BlocksFree(fd, blockSize);
    if (!blocks)
        return true;
    const unsigned long long data = (size + blockSize - 1) / blockSize;
    const unsigned long long perBlock = std::max<unsigned long long>(blockSize / 4, 2);
    unsigned long long needed = data + 3;
    for (unsigned long long level = data; level > 1;) {
        level = (level + perBlock - 1) / perBlock;
        needed += level;
    }
    const auto held = static_cast<unsigned long long>(status.st_blocks) * 512 / blockSize;
    return needed <= held || *blocks >= needed - held;
}

// A write lease on a file open for writing (Linux): while it is held, another program's open
// of the file, for reading or writing, and its truncate(2) wait until it is let go, or at
// most /proc/sys/fs/lease-break-time seconds after they asked, when the system takes it away.
// The system tells of such a request with a signal; SIGIO by default, which would end the
// program (and is held back during the overwrite only to take effect after it): SIGURG
// instead, which by default is ignored and which nothing here uses.
class WriteLease
{
public:
    WriteLease() = default;
    WriteLease(const WriteLease &) = delete;
    WriteLease &operator=(const WriteLease &) = delete;
    ~WriteLease() { release(); }

    // False where none can be had: another descriptor is open on the file, in this program or
    // another (EAGAIN); the process neither owns the file nor has CAP_LEASE (EACCES); the file
    // system has no leases (EINVAL).
    bool take(int fd)
    {
        if (fd_ >= 0)
            return true;
        if (::fcntl(fd, F_SETSIG, SIGURG) != 0 || ::fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
            return false;
        fd_ = fd;
        return true;
    }

    void release()
    {
        if (fd_ >= 0)
            ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

} // namespace

class SafeFileWriter::Impl
{
public:
    Impl(const std::string &path, const FileAsRead &read);
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    void write(std::string_view bytes);
    void overwrite(const Pump &pump);
    void commit(bool flush = true);
    int newFile() const { return newFile_.get(); }
    int folder() const { return static_cast<int>(identity_.Folder()); }

private:
    void openRead();
    void openByPath();
    void lock();
    bool nameHolds(bool sameState) const;
    void checkUnchanged() const;
    void checkStillThere(std::uint64_t size) const;
    void openNewFile();
    void nameNewFile();
    void commitNewFile(bool flush);
    void replaceInPlaceFromNewFile();
    void overwriteInPlace(std::size_t total, const std::function<std::string_view(std::size_t)> &at,
                          const Pump &pump);
    void giveBackGrowth(std::uint64_t from, std::uint64_t to) const;
    std::string bytesBefore(std::uint64_t offset) const;

    const std::string path_;
    // Which file is replaced, and how it stood when read; its folder outlives the names below.
    FileAsRead identity_;
    FileDescriptor target_;
    // Held on the target from the overwrite in place until its content is whole and on disk.
    WriteLease lease_;
    struct stat status_
    {};
    // The new content's own file, while one stands in for the target.
    FileDescriptor newFile_;
    // While the new file has a name from the start, the signals that would end the program
    // wait until that name is gone. Outlives the name.
    std::optional<DeferredSignals> namedHold_;
    // Its hidden name: from the start where the file system makes no unnamed file, else only
    // from the moment before it replaces the target.
    OwnedName newName_;
    std::size_t written_ = 0;
    const std::size_t largest_ = LargestFileAllowed();
    // The new content, where it must wait to be written over the target in place.
    bool inPlace_ = false;
    bool overwritten_ = false;
    std::vector<RawBuffer<char>> kept_;
};

SafeFileWriter::Impl::Impl(const std::string &path, const FileAsRead &read) : path_(path), identity_(read)
{
    if (identity_.Known())
        openRead();
    else
        openByPath();
    if (::fstat(target_.get(), &status_) != 0)
        throw CreateError(path_, SystemErrorText(errno));
    // A file with other names would be parted from them by a replacement, a file mounted on
    // its own cannot be replaced, and a folder that keeps every name would keep the new
    // file's name beside it.
    if (identity_.Folder() >= 0 && status_.st_nlink == 1
        && !IsMountPoint(static_cast<int>(identity_.Folder()), identity_.Name())
        && !KeepsEveryName(static_cast<int>(identity_.Folder())))
        openNewFile();
    inPlace_ = newFile_.get() < 0;
}

// The file that was read, reached from its folder by its own name, following no link: a
// name that no longer names it, as it was read, is a file changed by another program.
void SafeFileWriter::Impl::openRead()
{
    const int folder = static_cast<int>(identity_.Folder());
    // A folder that could not be opened (a path too long, no descriptor left) is not a change.
    if (folder < 0 && identity_.FolderError() != 0)
        throw CreateError(path_, SystemErrorText(identity_.FolderError()));
    if (folder < 0)
        throw ChangedError(path_);
    // Opening for writing proves that we may write the file before anything changes.
    target_ = FileDescriptor(
        ::openat(folder, identity_.Name().c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (target_.get() < 0) {
        const int err = errno;
        if (!nameHolds(false))
            throw ChangedError(path_);
        throw CreateError(path_, SystemErrorText(err));
    }
    lock();
    FileAsRead::State now;
    if (!FileAsRead::StateOf(target_.get(), now) || now != identity_.Read())
        throw ChangedError(path_);
}

// A save of a text that was not read from the file: the path is resolved here, once.
void SafeFileWriter::Impl::openByPath()
{
    target_ = FileDescriptor(::open(path_.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (target_.get() < 0) {
        const int err = errno;
        struct stat named;
        if (err == ENXIO && ::stat(path_.c_str(), &named) == 0 && S_ISSOCK(named.st_mode))
            throw CreateError(path_, kNotARegularFile);
        throw CreateError(path_, SystemErrorText(err));
    }
    struct stat status;
    if (::fstat(target_.get(), &status) != 0)
        throw CreateError(path_, SystemErrorText(errno));
    if (!S_ISREG(status.st_mode))
        throw CreateError(path_, kNotARegularFile);
    lock();
    identity_ = FileAsRead::OfOpenFile(target_.get(), path_);
}

// Against other writers: flock and record locks alike, never waited for.
void SafeFileWriter::Impl::lock()
{
    int err = ::flock(target_.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (err == 0)
        err = LockRecords(target_.get(), F_WRLCK);
    if (err != 0)
        throw CreateError(path_, SystemErrorText(err));
}

// Whether the file's name in its folder still names the file read; with sameState, as it
// stood when read, change time included.
bool SafeFileWriter::Impl::nameHolds(bool sameState) const
{
    FileAsRead::State there;
    if (!FileAsRead::StateAt(identity_.Folder(), identity_.Name(), there))
        return false;
    return sameState ? there == identity_.Read() : there.SameFile(identity_.Read());
}

void SafeFileWriter::Impl::checkUnchanged() const
{
    FileAsRead::State now;
    if (!FileAsRead::StateOf(target_.get(), now) || now != identity_.Read())
        throw ChangedError(path_);
    if (identity_.Folder() >= 0 && !nameHolds(true))
        throw ChangedError(path_);
}

// A new file in the real target's folder with its owner, mode, ACL and extended attributes;
// unnamed where the file system allows it, so that nothing is left behind if the program
// ends before Commit. Leaves newFile_ closed, with nothing left behind, when no such file
// can stand in for the target.
void SafeFileWriter::Impl::openNewFile()
{
    const int folder = static_cast<int>(identity_.Folder());
    FileDescriptor fd(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // The file is named through /proc on Commit; without /proc a named file stands in.
    if (fd.get() >= 0 && ::access(ProcName(fd.get()).c_str(), F_OK) != 0)
        fd = FileDescriptor();
    OwnedName name;
    if (fd.get() < 0) {
        // Refused (EOPNOTSUPP, EISDIR, EINVAL: no unnamed files here), or the folder admits
        // no new file at all, which the named file finds out too. From its naming on, a
        // signal that would end the program waits for the name's removal.
        namedHold_.emplace();
        if (DeferredSignals::Arrived())
            throw WriteError();
        for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
            std::string hidden = HiddenName(identity_.Name());
            fd = FileDescriptor(
                ::openat(folder, hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd.get() >= 0)
                name = OwnedName(folder, std::move(hidden));
            else if (errno != EEXIST)
                break;
        }
        if (fd.get() < 0) {
            namedHold_.reset();
            return;
        }
    }
    // Giving the file another owner needs privileges; without them the target is
    // overwritten in place, which keeps everything it carries.
    if (::fchown(fd.get(), status_.st_uid, status_.st_gid) != 0 || ::fchmod(fd.get(), status_.st_mode & 07777) != 0) {
        // The name goes before the signals held for it are let through.
        name = OwnedName();
        namedHold_.reset();
        return;
    }
    // A copy that fails (an input/output error, no space for the attributes) fails the save
    // before anything is written rather than quietly losing what the file carries.
    if (const int err = CopyAccessAndAttributes(path_, target_.get(), path_, fd.get()); err != 0)
        throw CreateError(path_, SystemErrorText(err));
    newFile_ = std::move(fd);
    newName_ = std::move(name);
}

void SafeFileWriter::Impl::write(std::string_view bytes)
{
    // Past the size limit the write would fail half done, or the program end on SIGXFSZ.
    if (bytes.size() > largest_ - std::min(largest_, written_))
        throw WriteError();
    // A signal held while the new file has a name: the run stops, the name goes, and the
    // signal takes effect.
    if (namedHold_ && DeferredSignals::Arrived())
        throw WriteError();
    if (!inPlace_) {
        if (!WriteAllAt(newFile_.get(), written_, bytes))
            throw WriteError();
        written_ += bytes.size();
        return;
    }
    written_ += bytes.size();
    while (!bytes.empty()) {
        if (kept_.empty() || kept_.back().size() == kKeptBlock) {
            kept_.emplace_back();
            kept_.back().reserve(kKeptBlock);
        }
        RawBuffer<char> &block = kept_.back();
        const std::size_t count = std::min(bytes.size(), kKeptBlock - block.size());
        block.append(bytes.data(), count);
        bytes.remove_prefix(count);
    }
}

void SafeFileWriter::Impl::overwrite(const Pump &pump)
{
    if (!inPlace_ || overwritten_)
        return;
    // Every block but the last is full.
    overwriteInPlace(
        written_,
        [&](std::size_t offset) {
            const RawBuffer<char> &block = kept_[offset / kKeptBlock];
            const std::size_t start = offset % kKeptBlock;
            return std::string_view(block.data() + start, block.size() - start);
        },
        pump);
    kept_.clear();
}

// Overwrites the target in place with the new content, which at(offset) gives from offset
// on, a piece at a time. Another program is kept out meanwhile where a write lease can be
// had; every check below holds where it cannot. The file is then as it was read, and the new
// content fits (the size limit, the room on the disk, reserved where the file system can),
// or nothing is touched. The signals that would end the program wait until the whole new
// content is there; a kill cannot be held. Another program that appends to, shortens, moves
// or removes the file meanwhile stops the overwrite before the next piece, and before the
// final truncation could cut what it wrote; no piece goes past the size the file had.
void SafeFileWriter::Impl::overwriteInPlace(std::size_t total, const std::function<std::string_view(std::size_t)> &at,
                                            const Pump &pump)
{
    const int fd = target_.get();
    const auto oldSize = static_cast<std::uint64_t>(status_.st_size);
    const DeferredSignals held;
    // One already held: the program is to end, and no overwrite begins.
    if (DeferredSignals::Arrived())
        throw WriteError();
    // Taken before the last look at the file: from here on no other program opens it.
    lease_.take(fd);
    checkUnchanged();
    if (total > largest_ || (total > oldSize && !RoomFor(fd, total - oldSize)))
        throw WriteError();
    // The file takes its new size at once, so that what another program appends goes past
    // the new content, never under it.
    bool reserved = true;
    if (total > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(total)) != 0) {
        if (errno != EOPNOTSUPP) {
            giveBackGrowth(oldSize, total);
            throw WriteError();
        }
        // Nothing can be reserved: the room is counted instead, and the bytes past the old
        // end go first below, so that the disk fills up before an old byte is written over.
        reserved = false;
        if (!RoomToGrow(fd, status_, total))
            throw WriteError();
        if (total > oldSize && ::ftruncate(fd, static_cast<off_t>(total)) != 0)
            throw WriteError();
    }
    // The size the file has now: any other is another program's.
    struct stat now
    {};
    if (::fstat(fd, &now) != 0)
        throw WriteError();
    const auto size = static_cast<std::uint64_t>(now.st_size);
    // The pump runs between the pieces, but its failure waits until the content is whole.
    FirstFailure idleFailure;
    bool first = true;
    const auto writeRange = [&](std::uint64_t from, std::uint64_t to) {
        for (std::uint64_t offset = from; offset < to;) {
            if (!first && !pump.IsNone() && !idleFailure)
                idleFailure.Run(pump);
            first = false;
            checkStillThere(size);
            const std::string_view piece = at(offset).substr(0, to - offset);
            // A piece that ends where the file does would give a file shortened right before
            // it its size back: the bytes before it tell, a hole where they were.
            const bool toTheEnd = offset > 0 && offset + piece.size() == size;
            const std::string before = toTheEnd ? bytesBefore(offset) : std::string();
            if (!WriteAllAt(fd, offset, piece))
                return false;
            if (toTheEnd && bytesBefore(offset) != before)
                throw ChangedError(path_);
            offset += piece.size();
        }
        return true;
    };
    if (!reserved && total > oldSize) {
        if (!writeRange(oldSize, total)) {
            giveBackGrowth(oldSize, total);
            throw WriteError();
        }
    }
    if (!writeRange(0, reserved ? total : std::min<std::uint64_t>(total, oldSize)))
        throw WriteError();
    // What is past the new content goes, checked right before: what another program appended
    // stays, and stops the save.
    if (total < size) {
        checkStillThere(size);
        if (::ftruncate(fd, static_cast<off_t>(total)) != 0)
            throw WriteError();
    }
    checkStillThere(total);
    overwritten_ = true;
    idleFailure.Throw();
}

// Up to 4 KiB of the target right before offset, as far as the file has them.
std::string SafeFileWriter::Impl::bytesBefore(std::uint64_t offset) const
{
    std::string bytes(std::min<std::uint64_t>(offset, 4096), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::pread(target_.get(), bytes.data() + got, bytes.size() - got,
                                     static_cast<off_t>(offset - bytes.size() + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

// A save that fails before its first byte over the old content: the bytes and blocks the
// file got past its old end go again, unless the file has a size that no writing of the
// save's could give it (another program's doing, which stays).
void SafeFileWriter::Impl::giveBackGrowth(std::uint64_t from, std::uint64_t to) const
{
    struct stat now
    {};
    if (::fstat(target_.get(), &now) == 0 && static_cast<std::uint64_t>(now.st_size) >= from
        && static_cast<std::uint64_t>(now.st_size) <= to)
        [[maybe_unused]] const int ignored = ::ftruncate(target_.get(), static_cast<off_t>(from));
}

// During an overwrite in place: the file has the size given and is still at its name.
// The size comes last, the closest it can be to what follows.
void SafeFileWriter::Impl::checkStillThere(std::uint64_t size) const
{
    if (identity_.Folder() >= 0 && !nameHolds(false))
        throw ChangedError(path_);
    struct stat now
    {};
    if (::fstat(target_.get(), &now) != 0 || static_cast<std::uint64_t>(now.st_size) != size)
        throw ChangedError(path_);
}

void SafeFileWriter::Impl::commit(bool flush)
{
    if (!inPlace_) {
        commitNewFile(flush);
        return;
    }
    overwrite(Pump::None());
    if (::fsync(target_.get()) != 0)
        throw WriteError();
    lease_.release();
}

// Links the finished, flushed unnamed file into the folder under a fresh hidden name, the
// moment before that name replaces the target.
void SafeFileWriter::Impl::nameNewFile()
{
    const std::string from = ProcName(newFile_.get());
    const int folder = static_cast<int>(identity_.Folder());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = HiddenName(identity_.Name());
        if (::linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            newName_ = OwnedName(folder, std::move(name));
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw WriteError();
}

// The new file takes the name in one step: exchanged with what the name holds, which must
// then prove to be the file read, as it was read, or it gets its name back. Where the file
// system exchanges no names, a plain rename follows the last check instead. Without flush
// the caller flushes the new file before and the folder after.
void SafeFileWriter::Impl::commitNewFile(bool flush)
{
    if (flush && ::fsync(newFile_.get()) != 0)
        throw WriteError();
    const int folder = static_cast<int>(identity_.Folder());
    const char *const name = identity_.Name().c_str();
    {
        // Between naming the new file and the old one's removal, the signals that would end
        // the program wait: they leave no name beside the file.
        const DeferredSignals held;
        if (newName_.empty())
            nameNewFile();
        const char *const hidden = newName_.get().c_str();
        checkUnchanged();
        if (::renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) == 0) {
            // The change time went with the rename; the rest tells whether it is the file read.
            FileAsRead::State out;
            if (!FileAsRead::StateAt(folder, newName_.get(), out) || !out.SameContent(identity_.Read())) {
                if (::renameat2(folder, hidden, folder, name, RENAME_EXCHANGE) != 0)
                    newName_.release(); // the other program's file is not ours to remove
                throw ChangedError(path_);
            }
            // The hidden name holds the old file now.
            newName_ = OwnedName();
        } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
            if (::renameat(folder, hidden, folder, name) == 0)
                newName_.release();
            else if (errno == EBUSY)
                replaceInPlaceFromNewFile();
            else
                throw WriteError();
        } else if (errno == ENOENT) {
            throw ChangedError(path_);
        } else if (errno == EBUSY) {
            replaceInPlaceFromNewFile();
        } else {
            throw WriteError();
        }
    }
    // After fsync, closing has nothing left to report.
    newFile_ = FileDescriptor();
    // No name of ours is left: what was held takes effect.
    namedHold_.reset();
    if (flush)
        SyncFolder(folder);
}

// A file that cannot be renamed over (mounted on its own where the mount could not be told
// beforehand): the new file's content goes over it in place instead.
void SafeFileWriter::Impl::replaceInPlaceFromNewFile()
{
    newName_ = OwnedName();
    RawBuffer<char> buffer;
    buffer.resize(kKeptBlock);
    overwriteInPlace(written_,
                     [&](std::size_t offset) {
                         const std::size_t count = std::min(kKeptBlock, written_ - offset);
                         std::size_t got = 0;
                         while (got < count) {
                             const ssize_t read = ::pread(newFile_.get(), buffer.data() + got, count - got,
                                                          static_cast<off_t>(offset + got));
                             if (read < 0 && errno == EINTR)
                                 continue;
                             if (read <= 0)
                                 throw WriteError();
                             got += static_cast<std::size_t>(read);
                         }
                         return std::string_view(buffer.data(), count);
                     },
                     Pump::None());
    if (::fsync(target_.get()) != 0)
        throw WriteError();
    lease_.release();
}

SafeFileWriter::SafeFileWriter(const std::string &path, const FileAsRead &read)
    : impl_(std::make_unique<Impl>(path, read))
{}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes)
{
    impl_->write(bytes);
}

void SafeFileWriter::Overwrite(const Pump &pump)
{
    impl_->overwrite(pump);
}

void SafeFileWriter::Commit()
{
    impl_->commit();
}

int SafeFileWriter::NewFileDescriptor() const
{
    return impl_->newFile();
}

int SafeFileWriter::FolderDescriptor() const
{
    return impl_->folder();
}

void SafeFileWriter::CommitFlushedByCaller()
{
    impl_->commit(false);
}
