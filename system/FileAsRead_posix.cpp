#include "FileAsRead.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

FileAsRead::State StateFrom(const struct stat &status)
{
    FileAsRead::State state;
    state.device = static_cast<std::uint64_t>(status.st_dev);
    state.index = static_cast<std::uint64_t>(status.st_ino);
    state.size = static_cast<std::uint64_t>(status.st_size);
    state.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    state.changed = static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return state;
}

// The path the open file was reached by, with every symbolic link followed: what the system
// says of the descriptor, else the path resolved afresh; else, where its last part is no
// symbolic link, the path as given (a relative path whose whole form is longer than
// PATH_MAX). Empty with err set where it cannot be told.
std::string RealPath(int fd, const std::string &path, int attempt, int &err)
{
    if (attempt == 0) {
        char target[PATH_MAX];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        if (length > 0 && static_cast<std::size_t>(length) < sizeof target && target[0] == '/')
            return std::string(target, static_cast<std::size_t>(length));
        return {};
    }
    if (attempt == 1) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved))
            return resolved;
        err = errno;
        return {};
    }
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || S_ISLNK(status.st_mode))
        return {};
    return path.find('/') == std::string::npos ? "./" + path : path;
}

} // namespace

FileAsRead::Held::Held(std::intptr_t folderHandle, std::intptr_t fileHandle, std::string ownName,
                       const State &stateRead, int error)
    : folder(folderHandle), file(fileHandle), name(std::move(ownName)), state(stateRead), folderError(error)
{}

FileAsRead::Held::~Held()
{
    if (folder >= 0)
        ::close(static_cast<int>(folder));
    if (file >= 0)
        ::close(static_cast<int>(file));
}

bool FileAsRead::StateOf(std::intptr_t handle, State &state)
{
    struct stat status;
    if (::fstat(static_cast<int>(handle), &status) != 0)
        return false;
    state = StateFrom(status);
    return true;
}

bool FileAsRead::StateOfPath(const std::string &path, State &state)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    state = StateFrom(status);
    return true;
}

bool FileAsRead::StateAt(std::intptr_t folder, const std::string &name, State &state)
{
    struct stat status;
    if (::fstatat(static_cast<int>(folder), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    state = StateFrom(status);
    return true;
}

FileAsRead FileAsRead::OfOpenFile(std::intptr_t handle, const std::string &path)
{
    const int fd = static_cast<int>(handle);
    State state;
    StateOf(handle, state);
    FileAsRead identity;
    // Held open, a file removed while the run goes on cannot give its inode number to the
    // next one made, which would then pass for it. Its locks stay with the reader's descriptor.
    // Held only (O_PATH), not open for reading: a save in place may then take a write lease.
    // Without /proc a duplicate of the reader's holds it as well.
    int pinned = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_PATH | O_CLOEXEC);
    if (pinned < 0)
        pinned = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    // The folder that holds the very file open, found once: every later step goes from it.
    int folderError = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string real = RealPath(fd, path, attempt, folderError);
        const std::size_t slash = real.rfind('/');
        if (slash == std::string::npos || slash + 1 == real.size())
            continue;
        const std::string folderPath = slash == 0 ? "/" : real.substr(0, slash);
        std::string name = real.substr(slash + 1);
        // O_PATH: a folder that may be searched but not listed serves as well.
        const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            folderError = errno;
            continue;
        }
        struct stat there;
        if (::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && StateFrom(there).SameFile(state)) {
            identity.held_ = std::make_shared<const Held>(folder, pinned, std::move(name), state);
            return identity;
        }
        ::close(folder);
        // Found, and not the file: moved or removed while it was opened.
        folderError = 0;
    }
    // Moved or removed while it was opened, the save will find it changed; else it fails
    // with the reason the folder could not be had.
    if (folderError == ENOENT || folderError == ENOTDIR)
        folderError = 0;
    identity.held_ = std::make_shared<const Held>(-1, pinned, std::string(), state, folderError);
    return identity;
}
