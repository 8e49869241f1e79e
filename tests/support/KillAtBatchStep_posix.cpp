// Preloaded (LD_PRELOAD) into the command-line program, to end it with SIGKILL at a named
// step of the commit of a batch of saves (VB_KILL_AT): "flush" as it is about to flush the
// file system, "flushed" as that flush returns, "name:N" as it is about to link the Nth new
// file into its folder, the N - 1 before it having taken their names. With VB_FAIL_SYNCFS
// set, the flush of the file system fails with EIO instead, as on a disk that failed to
// write something back.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

bool KillAt(const char *step)
{
    const char *const at = std::getenv("VB_KILL_AT");
    return at && std::strcmp(at, step) == 0;
}

std::atomic<int> named{0};

} // namespace

extern "C" int syncfs(int fd)
{
    using Syncfs = int (*)(int);
    static const auto next = reinterpret_cast<Syncfs>(::dlsym(RTLD_NEXT, "syncfs"));
    if (KillAt("flush"))
        ::raise(SIGKILL);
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
