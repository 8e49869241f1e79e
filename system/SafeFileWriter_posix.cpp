#include "SafeFileWriter.h"

#include "AccessCopy.h"
#include "Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <string>
#include <utility>

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        FileDescriptor(std::move(other)).swap(*this);
        return *this;
    }
    void swap(FileDescriptor &other) noexcept { std::swap(fd_, other.fd_); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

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

std::string DirectoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncDirectory(const std::string &directory)
{
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

// A name in the file system that is removed with its owner unless it was given up.
class OwnedName
{
public:
    OwnedName() = default;
    explicit OwnedName(std::string name) : name_(std::move(name)) {}
    ~OwnedName()
    {
        if (!name_.empty())
            ::unlink(name_.c_str());
    }
    OwnedName(OwnedName &&other) noexcept : name_(std::exchange(other.name_, {})) {}
    OwnedName &operator=(OwnedName &&other) noexcept
    {
        OwnedName(std::move(other)).swap(*this);
        return *this;
    }
    void swap(OwnedName &other) noexcept { name_.swap(other.name_); }
    bool empty() const { return name_.empty(); }
    const std::string &get() const { return name_; }
    void release() { name_.clear(); }

private:
    std::string name_;
};

// ".<name>.XXXXXX" beside path, for mkostemp or for FillRandom. A long name is cut short so
// that the hidden one stays within the length a folder entry may have.
std::string HiddenPattern(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string base = path.substr(slash + 1);
    constexpr std::size_t kAdded = std::char_traits<char>::length("..XXXXXX");
    return path.substr(0, slash + 1) + "." + base.substr(0, NAME_MAX - kAdded) + ".XXXXXX";
}

void FillRandom(std::string &pattern)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i)
        pattern[i] = kLetters[pick(random)];
}

// The name through which an open file without a name of its own can be linked into a folder.
std::string ProcName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

class SafeFileWriter::Impl
{
public:
    explicit Impl(const std::string &path);
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    void openNewFile(const std::string &path);
    void nameNewFile();
    void commitNewFile();
    void commitInPlace();

    FileDescriptor target_;
    struct stat status_{};
    std::string realPath_;
    // The new content's own file, while one stands in for the target.
    FileDescriptor newFile_;
    // Its hidden name: from the start where the file system makes no unnamed file, else only
    // from the moment before it replaces the target.
    OwnedName newName_;
    std::size_t written_ = 0;
    // The new content, where it must wait to be written over the target in place.
    std::string pending_;
};

SafeFileWriter::Impl::Impl(const std::string &path)
{
    // Opening for writing proves that we may write the file before anything changes.
    target_ = FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (target_.get() < 0)
        throw CreateError(path, SystemErrorText(errno));
    if (::fstat(target_.get(), &status_) != 0)
        throw CreateError(path, SystemErrorText(errno));
    if (!S_ISREG(status_.st_mode))
        throw CreateError(path, "Not a regular file");
    if (::flock(target_.get(), LOCK_EX | LOCK_NB) != 0)
        throw CreateError(path, SystemErrorText(errno));

    char resolved[PATH_MAX];
    struct stat atResolved;
    const bool resolvable = ::realpath(path.c_str(), resolved) != nullptr
        && ::stat(resolved, &atResolved) == 0 && atResolved.st_dev == status_.st_dev
        && atResolved.st_ino == status_.st_ino;
    if (resolvable && status_.st_nlink == 1) {
        realPath_ = resolved;
        openNewFile(path);
    }
}

// A new file in the real target's folder with its owner, mode, ACL and extended attributes;
// unnamed where the file system allows it, so that nothing is left behind if the program
// ends before Commit. Leaves newFile_ closed, with nothing left behind, when no such file
// can stand in for the target.
void SafeFileWriter::Impl::openNewFile(const std::string &path)
{
    FileDescriptor fd(::open(DirectoryOf(realPath_).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    // The file is named through /proc on Commit; without /proc a named file stands in.
    if (fd.get() >= 0 && ::access(ProcName(fd.get()).c_str(), F_OK) != 0)
        fd = FileDescriptor();
    OwnedName name;
    if (fd.get() < 0) {
        // Refused (EOPNOTSUPP, EISDIR, EINVAL: no unnamed files here), or the folder admits
        // no new file at all, which mkostemp finds out too.
        std::string pattern = HiddenPattern(realPath_);
        fd = FileDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
        if (fd.get() < 0)
            return;
        name = OwnedName(std::move(pattern));
    }
    // Giving the file another owner needs privileges; without them the target is
    // overwritten in place, which keeps everything it carries.
    if (::fchown(fd.get(), status_.st_uid, status_.st_gid) != 0 || ::fchmod(fd.get(), status_.st_mode & 07777) != 0)
        return;
    // A copy that fails (an input/output error, no space for the attributes) fails the save
    // before anything is written rather than quietly losing what the file carries.
    if (const int err = CopyAccessAndAttributes(realPath_, target_.get(), realPath_, fd.get()); err != 0)
        throw CreateError(path, SystemErrorText(err));
    newFile_ = std::move(fd);
    newName_ = std::move(name);
}

void SafeFileWriter::Impl::write(std::string_view bytes)
{
    if (newFile_.get() < 0) {
        pending_.append(bytes);
        return;
    }
    if (!WriteAllAt(newFile_.get(), written_, bytes))
        throw WriteError();
    written_ += bytes.size();
}

void SafeFileWriter::Impl::commit()
{
    if (newFile_.get() >= 0)
        commitNewFile();
    else
        commitInPlace();
}

// Links the finished, flushed unnamed file into the folder under a fresh hidden name, the
// moment before that name replaces the target.
void SafeFileWriter::Impl::nameNewFile()
{
    const std::string from = ProcName(newFile_.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = HiddenPattern(realPath_);
        FillRandom(name);
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            newName_ = OwnedName(std::move(name));
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw WriteError();
}

void SafeFileWriter::Impl::commitNewFile()
{
    if (::fsync(newFile_.get()) != 0)
        throw WriteError();
    Observe("replace");
    // Nothing but the rename between naming the file and replacing the target: a program
    // killed in between leaves the name behind.
    if (newName_.empty())
        nameNewFile();
    if (::rename(newName_.get().c_str(), realPath_.c_str()) != 0)
        throw WriteError();
    newName_.release();
    Observe("replaced");
    // After fsync, closing has nothing left to report.
    newFile_ = FileDescriptor();
    SyncDirectory(DirectoryOf(realPath_));
}

// Overwrites the target in place after reserving the space the new content needs, so a
// full disk is found before the first byte of the old content is touched.
void SafeFileWriter::Impl::commitInPlace()
{
    const int fd = target_.get();
    const std::size_t total = pending_.size();
    const auto oldSize = static_cast<std::size_t>(status_.st_size);
    if (total > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(total)) != 0) {
        const bool unsupported = errno == EOPNOTSUPP;
        if (!unsupported || total > oldSize) {
            // The old bytes are intact; give back any tail the reservation added.
            [[maybe_unused]] const int ignored = ::ftruncate(fd, status_.st_size);
            throw WriteError();
        }
    }
    if (!WriteAllAt(fd, 0, pending_) || ::ftruncate(fd, static_cast<off_t>(total)) != 0 || ::fsync(fd) != 0)
        throw WriteError();
}

SafeFileWriter::SafeFileWriter(const std::string &path) : impl_(std::make_unique<Impl>(path)) {}

SafeFileWriter::~SafeFileWriter() = default;

void SafeFileWriter::Write(std::string_view bytes)
{
    impl_->write(bytes);
}

void SafeFileWriter::Commit()
{
    impl_->commit();
}
