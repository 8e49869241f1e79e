#pragma once

#include <atomic>
#include <thread>

// The peak of the process's private (anonymous) memory while it is watched. Pages of
// mapped files, which the page cache holds anyway, do not count. Where the system keeps no
// such peak, a thread of its own looks every millisecond and keeps the highest figure.
// On Windows the figure is what the peak of the process's private bytes grew by while
// watched: the system keeps one peak for the process's whole life, Wine's own start
// included.
class PrivateMemoryPeak
{
public:
    PrivateMemoryPeak();
    ~PrivateMemoryPeak();
    PrivateMemoryPeak(const PrivateMemoryPeak &) = delete;
    PrivateMemoryPeak &operator=(const PrivateMemoryPeak &) = delete;

    // Stops watching and returns the peak in kilobytes.
    long Stop();

private:
    void look();
    void note(long kilobytes)
    {
        if (kilobytes > peakKilobytes_.load())
            peakKilobytes_ = kilobytes;
    }

    std::atomic<bool> stop_{false};
    std::atomic<long> peakKilobytes_{0};
    long startKilobytes_ = 0;
    std::thread watcher_;
};
