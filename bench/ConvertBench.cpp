// Converts one file in place with ConvertFile and prints what the run cost: wall time,
// throughput, peak resident memory, gauge repaints and the longest stretch without event
// processing. With --window the run uses the window's own buffer, gauge and pump.
#include "BenchRun.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

void PrintUsage(std::FILE *to, const char *program)
{
    std::fprintf(to,
                 "usage: %s [--window] [--] FILE\n"
                 "Converts FILE in place from the varnu into the brelloc layout and prints what the\n"
                 "run cost: time, throughput, peak memory, gauge repaints.\n"
                 "  --window  run with the window's own buffer, gauge and message pump\n"
                 "  --help    print this text\n",
                 program);
}

// Wrong arguments: the usage on stderr and status 2, so that a script sees the mistake.
int UsageError(const char *program, const char *problem, const char *argument)
{
    std::fprintf(stderr, "%s: %s%s\n", program, problem, argument);
    PrintUsage(stderr, program);
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *program = argv[0];
    const char *fileName = nullptr;
    bool window = false;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (options && std::strcmp(argument, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
            PrintUsage(stdout, program);
            return 0;
        } else if (options && std::strcmp(argument, "--window") == 0) {
            window = true;
        } else if (options && argument[0] == '-' && argument[1] != '\0') {
            return UsageError(program, "unknown option ", argument);
        } else if (fileName) {
            return UsageError(program, "more than one file: ", argument);
        } else {
            fileName = argument;
        }
    }
    if (!fileName)
        return UsageError(program, "no file given", "");
    try {
        const BenchFigures figures = window ? RunWithWindow(argc, argv, fileName) : RunHeadless(fileName);
        PrintFigures(window ? "window" : "core", figures);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
