#include "CliMain.h"
#include "DescriptorLimit.h"
#include "HeapReuse.h"
#include "StandardStreamsOpen.h"

#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    // Before any file is opened: a report line must never land in one.
    if (!OpenStandardStreams())
        return 1;
    KeepFreedHeapForReuse();
    RaiseDescriptorLimit();
    return RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
