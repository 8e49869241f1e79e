#include "Processors.h"

#include <bit>
#include <thread>
#include <windows.h>

// The processors the process is allowed, as its affinity limits them.
unsigned ProcessorCount()
{
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

// A handle is not a scarce descriptor here.
unsigned JobsTheDescriptorsAllow(unsigned wanted)
{
    return wanted;
}
