#include "Processors.h"

#include <algorithm>
#include <sched.h>
#include <sys/resource.h>
#include <thread>

// The processors the process is allowed, as a container or taskset limits them; the
// machine's count counts processors it may not use.
unsigned ProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0)
            return static_cast<unsigned>(count);
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1;
}

unsigned JobsTheDescriptorsAllow(unsigned wanted)
{
    constexpr rlim_t kPerRun = kDescriptorsPerRun;
    constexpr rlim_t kProgram = kDescriptorsOfTheProgram;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const rlim_t runs = limit.rlim_cur > kProgram + kPerRun ? (limit.rlim_cur - kProgram) / kPerRun : 1;
    return static_cast<unsigned>(std::min<rlim_t>(wanted, std::max<rlim_t>(runs, 1)));
}
