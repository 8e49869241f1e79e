// Preloaded (LD_PRELOAD) into a program under test, to stop it at a named point: the first
// time it closes a descriptor of the file named by VB_STOP_AT_CLOSE (its real path), it says
// "closed\n" on standard output and waits for a byte on standard input, before the close.
// Another program may then act on the file at that very moment.
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool NamesTheFile(int fd, const char *file)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[PATH_MAX];
    const ssize_t length = ::readlink(link, name, sizeof name - 1);
    if (length <= 0)
        return false;
    name[length] = '\0';
    return std::strcmp(name, file) == 0;
}

std::atomic<bool> stopped{false};

} // namespace

extern "C" int close(int fd)
{
    using Close = int (*)(int);
    static const auto next = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "close"));
    const char *const file = std::getenv("VB_STOP_AT_CLOSE");
    if (file && !stopped.load() && NamesTheFile(fd, file) && !stopped.exchange(true)) {
        [[maybe_unused]] const ssize_t said = ::write(1, "closed\n", 7);
        char go;
        [[maybe_unused]] const ssize_t heard = ::read(0, &go, 1);
    }
    return next(fd);
}
