#include "PrivateMemory.h"

#include <windows.h>
#include <psapi.h>

// The system keeps the peak of the process's private bytes itself: no watching needed.
PrivateMemoryPeak::PrivateMemoryPeak()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        startKilobytes_ = static_cast<long>(counters.PagefileUsage / 1024);
}

PrivateMemoryPeak::~PrivateMemoryPeak() = default;

long PrivateMemoryPeak::Stop()
{
    look();
    return peakKilobytes_.load() - startKilobytes_;
}

void PrivateMemoryPeak::look()
{
    PROCESS_MEMORY_COUNTERS counters{};
    if (::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        note(static_cast<long>(counters.PeakPagefileUsage / 1024));
}
