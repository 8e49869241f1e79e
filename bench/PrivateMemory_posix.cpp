#include "PrivateMemory.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// /proc/self/statm kept open and read again from its start: far cheaper than opening
// /proc/self/status each time, so that the watch takes little from the run it watches.
class StatmFile
{
public:
    StatmFile() : fd_(::open("/proc/self/statm", O_RDONLY | O_CLOEXEC)) {}
    ~StatmFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    StatmFile(const StatmFile &) = delete;
    StatmFile &operator=(const StatmFile &) = delete;

    // Resident pages less those shared with files and shared memory, in kilobytes.
    long AnonymousKilobytes() const
    {
        char text[160];
        const ssize_t got = fd_ < 0 ? -1 : ::pread(fd_, text, sizeof text - 1, 0);
        if (got <= 0)
            return 0;
        text[got] = '\0';
        char *next = nullptr;
        std::strtol(text, &next, 10); // size
        const long resident = std::strtol(next, &next, 10);
        const long shared = std::strtol(next, &next, 10);
        return (resident - shared) * (::sysconf(_SC_PAGESIZE) / 1024);
    }

private:
    int fd_;
};

} // namespace

PrivateMemoryPeak::PrivateMemoryPeak()
{
    look();
    watcher_ = std::thread([this] {
        const StatmFile statm;
        while (!stop_.load()) {
            note(statm.AnonymousKilobytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

PrivateMemoryPeak::~PrivateMemoryPeak()
{
    Stop();
}

long PrivateMemoryPeak::Stop()
{
    if (watcher_.joinable()) {
        stop_ = true;
        watcher_.join();
        look();
    }
    return peakKilobytes_.load() - startKilobytes_;
}

void PrivateMemoryPeak::look()
{
    note(StatmFile().AnonymousKilobytes());
}
