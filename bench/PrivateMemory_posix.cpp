#include "PrivateMemory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

PrivateMemoryPeak::PrivateMemoryPeak()
{
    look();
    watcher_ = std::thread([this] {
        while (!stop_.load()) {
            look();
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
    return peakKilobytes_.load();
}

void PrivateMemoryPeak::look()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "RssAnon:", 8) == 0) {
            kilobytes = std::strtol(line + 8, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    if (kilobytes > peakKilobytes_.load())
        peakKilobytes_ = kilobytes;
}
