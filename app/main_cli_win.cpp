#include "CliMain.h"
#include "StandardStreamsOpen.h"
#include "Win32Text.h"

#include <string>
#include <vector>

// The arguments come as the system has them, in UTF-16, and go on as the UTF-8 the rest of
// the program takes.
int wmain(int argc, wchar_t *argv[])
{
    // Before any file is opened: a report line must never land in one.
    if (!OpenStandardStreams())
        return 1;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Narrow(argv[i]));
    return RunCli(arguments);
}
