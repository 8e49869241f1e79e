// Preloaded (LD_PRELOAD) into the command-line program, to end it with SIGKILL at a named
// step of the commit of a batch of saves (VB_KILL_AT): "flush" as it is about to flush the
// file system, "flushed" as that flush returns, "name:N" as it is about to link the Nth new
// file into its folder, the N - 1 before it having taken their names. With VB_FAIL_SYNCFS
// set, the flush of the file system fails with EIO instead, as on a disk that failed to
// write something back. With VB_HOLD_FLUSH_FOR=N the first flush waits until the program
// has made N more new files since it began, or an open has failed for want of descriptors:
// a flush as slow as a busy disk's, which the other runs go on beside.
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>

namespace {

bool KillAt(const char *step)
{
    const char *const at = std::getenv("VB_KILL_AT");
    return at && std::strcmp(at, step) == 0;
}

std::atomic<int> named{0};

// The first flush's hold: new files made, and whether descriptors ran out.
std::mutex holding;
std::condition_variable changed;
int newFiles = 0;
bool exhausted = false;
bool held = false;

void Note(bool newFile, bool outOfDescriptors)
{
    const std::lock_guard lock(holding);
    newFiles += newFile ? 1 : 0;
    exhausted = exhausted || outOfDescriptors;
    changed.notify_all();
}

void HoldFirstFlush()
{
    const char *const more = std::getenv("VB_HOLD_FLUSH_FOR");
    if (!more)
        return;
    std::unique_lock lock(holding);
    if (std::exchange(held, true))
        return;
    const int until = newFiles + std::atoi(more);
    changed.wait(lock, [&] { return exhausted || newFiles >= until; });
}

// A new file: unnamed, or a hidden one made where the file system makes no unnamed file.
bool MakesNewFile(int flags)
{
    return (flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

// Whether an open takes a mode, its third argument.
bool TakesMode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// What an open gave, noted; its errno is the caller's.
int Noted(int fd, int flags)
{
    const int error = errno;
    Note(fd >= 0 && MakesNewFile(flags), fd < 0 && error == EMFILE);
    errno = error;
    return fd;
}

} // namespace

extern "C" int openat(int folder, const char *name, int flags, ...)
{
    using Openat = int (*)(int, const char *, int, ...);
    static const auto next = reinterpret_cast<Openat>(::dlsym(RTLD_NEXT, "openat"));
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = TakesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    va_end(arguments);
    return Noted(next(folder, name, flags, mode), flags);
}

extern "C" int open(const char *name, int flags, ...)
{
    using Open = int (*)(const char *, int, ...);
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = TakesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
    va_end(arguments);
    return Noted(next(name, flags, mode), flags);
}

extern "C" int syncfs(int fd)
{
    using Syncfs = int (*)(int);
    static const auto next = reinterpret_cast<Syncfs>(::dlsym(RTLD_NEXT, "syncfs"));
    if (KillAt("flush"))
        ::raise(SIGKILL);
    HoldFirstFlush();
    if (std::getenv("VB_FAIL_SYNCFS")) {
        errno = EIO;
        return -1;
    }
    const int result = next(fd);
    if (KillAt("flushed"))
        ::raise(SIGKILL);
    return result;
}

extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    using Linkat = int (*)(int, const char *, int, const char *, int);
    static const auto next = reinterpret_cast<Linkat>(::dlsym(RTLD_NEXT, "linkat"));
    const char *const at = std::getenv("VB_KILL_AT");
    if (at && std::strncmp(at, "name:", 5) == 0 && std::strncmp(from, "/proc/self/fd/", 14) == 0
        && ++named == std::atoi(at + 5))
        ::raise(SIGKILL);
    return next(fromFolder, from, toFolder, to, flags);
}
