// Converts one file in place with ConvertFile through the core's own buffer and gauge, and
// prints what the run cost: wall time, throughput, peak memory, gauge repaints. It links
// no toolkit, so its start is that of the command-line program.
#include "BenchMain.h"

int main(int argc, char **argv)
{
    return BenchMain(argc, argv, "core",
                     "Converts FILE in place from the varnu into the brelloc layout with the core's own\n"
                     "buffer and gauge, and prints what the run cost: time, throughput, peak memory.\n",
                     RunHeadless);
}
