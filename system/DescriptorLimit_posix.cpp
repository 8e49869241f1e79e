#include "DescriptorLimit.h"

#include <algorithm>
#include <sys/resource.h>

namespace {

// Room for the most saves a batch holds and the runs beside them, with some to spare.
constexpr rlim_t kWanted = 8192;

} // namespace

void RaiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kWanted)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? kWanted : std::min(limit.rlim_max, kWanted);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}
