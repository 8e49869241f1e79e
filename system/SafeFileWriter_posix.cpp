#include "SafeFileWriter.h"

#include "Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

} // namespace

class SafeFileWriter::Impl
{
public:
    explicit Impl(const std::string &path);
    ~Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    void write(std::string_view bytes);
    void commit();

private:
    bool openTemporary();
    void commitTemporary();
    void commitInPlace();

    FileDescriptor target_;
    struct stat status_{};
    std::string realPath_;
    // The new content's own file, while one stands in for the target.
    FileDescriptor temporary_;
    std::string temporaryName_;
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
        openTemporary();
    }
}

SafeFileWriter::Impl::~Impl()
{
    if (!temporaryName_.empty())
        ::unlink(temporaryName_.c_str());
}

// A new file beside the real target, with its owner and mode. Returns false, with nothing
// left behind, when no such file can stand in for the target.
bool SafeFileWriter::Impl::openTemporary()
{
    const std::size_t slash = realPath_.rfind('/');
    std::string name = realPath_.substr(0, slash + 1) + "." + realPath_.substr(slash + 1) + ".XXXXXX";
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    const bool sameOwner = ::fchown(fd.get(), status_.st_uid, status_.st_gid) == 0;
    if (!sameOwner || ::fchmod(fd.get(), status_.st_mode & 07777) != 0) {
        ::unlink(name.c_str());
        return false;
    }
    temporary_ = std::move(fd);
    temporaryName_ = std::move(name);
    return true;
}

void SafeFileWriter::Impl::write(std::string_view bytes)
{
    if (temporary_.get() < 0) {
        pending_.append(bytes);
        return;
    }
    if (!WriteAllAt(temporary_.get(), written_, bytes))
        throw WriteError();
    written_ += bytes.size();
}

void SafeFileWriter::Impl::commit()
{
    if (temporary_.get() >= 0)
        commitTemporary();
    else
        commitInPlace();
}

void SafeFileWriter::Impl::commitTemporary()
{
    if (::fsync(temporary_.get()) != 0 || ::close(temporary_.release()) != 0)
        throw WriteError();
    if (::rename(temporaryName_.c_str(), realPath_.c_str()) != 0)
        throw WriteError();
    temporaryName_.clear();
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
