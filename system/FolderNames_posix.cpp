#include "FolderNames_posix.h"

#include "FileDescriptor.h"

#include <climits>
#include <fcntl.h>
#include <random>

void SyncFolder(int folder)
{
    FileDescriptor fd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get());
}

std::string HiddenName(const std::string &name)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kAdded = std::char_traits<char>::length("..XXXXXX");
    // Appended piece by piece: "." + a temporary makes GCC 12 warn of an overlap that
    // cannot happen (-Wrestrict).
    std::string hidden(1, '.');
    hidden.append(name, 0, NAME_MAX - kAdded);
    hidden += '.';
    // Seeded once per thread: asking the system's source anew for each name costs more than
    // the rest of a small file's save.
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 6; ++i)
        hidden += kLetters[pick(random)];
    return hidden;
}

std::string ProcName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}
