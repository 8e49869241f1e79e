#include "Processors.h"

#include <sched.h>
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
