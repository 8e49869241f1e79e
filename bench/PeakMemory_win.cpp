/*
 * Takes the process's peak working set from Windows, in bytes, and gives 0 when the query fails.
 */
#include "PeakMemory.h"

#include <windows.h>
#include <psapi.h>

double PeakResidentMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}
