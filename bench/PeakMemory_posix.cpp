/*
 * Takes the peak resident set from getrusage, which Linux counts in kilobytes.
 */
#include "PeakMemory.h"

#include <sys/resource.h>

double PeakResidentMegabytes()
{
    rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
