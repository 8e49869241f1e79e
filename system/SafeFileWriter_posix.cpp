#include "SafeFileWriter.h"

#include "Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

Exception WriteError()
{
    return Exception("Stream write error");
}

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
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

bool WriteChunks(int fd, std::initializer_list<std::string_view> chunks)
{
    std::size_t offset = 0;
    for (const std::string_view chunk : chunks) {
        if (!WriteAllAt(fd, offset, chunk))
            return false;
        offset += chunk.size();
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

// Writes through a new file beside the real target and renames it over. Returns false,
// with nothing changed, when no such file can stand in for the target.
bool ReplaceThroughTemporary(const std::string &realPath, const struct stat &target,
                             std::initializer_list<std::string_view> chunks)
{
    const std::size_t slash = realPath.rfind('/');
    std::string name = realPath.substr(0, slash + 1) + "." + realPath.substr(slash + 1) + ".XXXXXX";
    FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct Cleanup
    {
        std::string name;
        bool armed = true;
        ~Cleanup()
        {
            if (armed)
                ::unlink(name.c_str());
        }
    } cleanup{name};

    const bool sameOwner = ::fchown(fd.get(), target.st_uid, target.st_gid) == 0;
    if (!sameOwner || ::fchmod(fd.get(), target.st_mode & 07777) != 0)
        return false;
    if (!WriteChunks(fd.get(), chunks) || ::fsync(fd.get()) != 0)
        throw WriteError();
    if (::close(fd.release()) != 0)
        throw WriteError();
    if (::rename(name.c_str(), realPath.c_str()) != 0)
        throw WriteError();
    cleanup.armed = false;
    SyncDirectory(DirectoryOf(realPath));
    return true;
}

// Overwrites the target in place after reserving the space the new content needs, so a
// full disk is found before the first byte of the old content is touched.
void ReplaceInPlace(int fd, const struct stat &target, std::initializer_list<std::string_view> chunks)
{
    std::size_t total = 0;
    for (const std::string_view chunk : chunks)
        total += chunk.size();
    const auto oldSize = static_cast<std::size_t>(target.st_size);
    if (total > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(total)) != 0) {
        const bool unsupported = errno == EOPNOTSUPP;
        if (!unsupported || total > oldSize) {
            // The old bytes are intact; give back any tail the reservation added.
            [[maybe_unused]] const int ignored = ::ftruncate(fd, target.st_size);
            throw WriteError();
        }
    }
    if (!WriteChunks(fd, chunks) || ::ftruncate(fd, static_cast<off_t>(total)) != 0 || ::fsync(fd) != 0)
        throw WriteError();
}

} // namespace

void ReplaceFileContent(const std::string &path, std::initializer_list<std::string_view> chunks)
{
    // Opening for writing proves that we may write the file before anything changes.
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0)
        throw CreateError(path, SystemErrorText(errno));
    struct stat target;
    if (::fstat(fd.get(), &target) != 0)
        throw CreateError(path, SystemErrorText(errno));
    if (!S_ISREG(target.st_mode))
        throw CreateError(path, "Not a regular file");
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        throw CreateError(path, SystemErrorText(errno));

    char resolved[PATH_MAX];
    struct stat atResolved;
    const bool resolvable = ::realpath(path.c_str(), resolved) != nullptr
        && ::stat(resolved, &atResolved) == 0 && atResolved.st_dev == target.st_dev
        && atResolved.st_ino == target.st_ino;
    if (resolvable && target.st_nlink == 1 && ReplaceThroughTemporary(resolved, target, chunks))
        return;
    ReplaceInPlace(fd.get(), target, chunks);
}
