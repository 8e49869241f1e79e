#include "BenchMain.h"

#include "PeakMemory.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

void PrintUsage(std::FILE *to, const char *program, const char *description)
{
    std::fprintf(to,
                 "usage: %s [--] FILE\n"
                 "%s"
                 "  --help  print this text\n",
                 program, description);
}

// Wrong arguments: the usage on stderr and status 2, so that a script sees the mistake.
int UsageError(const char *program, const char *description, const char *problem, const char *argument)
{
    std::fprintf(stderr, "%s: %s%s\n", program, problem, argument);
    PrintUsage(stderr, program, description);
    return 2;
}

void PrintFigures(const char *mode, const BenchFigures &figures)
{
    std::printf("mode            %s\n", mode);
    std::printf("wall time       %.3f s\n", figures.seconds);
    std::printf("throughput      %.0f MB/s (%.1f MB)\n", figures.megabytes / figures.seconds, figures.megabytes);
    std::printf("peak resident   %.1f MB\n", PeakResidentMegabytes());
    std::printf("peak private    %.1f MB\n", double(figures.privatePeakKilobytes) / 1024.0);
    std::printf("gauge repaints  %ld\n", figures.repaints);
    if (figures.longestSilenceMs >= 0) {
        std::printf("longest silence %.1f ms\n", figures.longestSilenceMs);
        std::printf("load and save   %.1f ms\n", figures.loadAndSaveMs);
        std::printf("memo document   %s\n", figures.documentBuilt ? "built" : "not built");
    }
}

} // namespace

int BenchMain(int argc, char **argv, const char *mode, const char *description,
              BenchFigures (*run)(int argc, char **argv, const std::string &fileName))
{
    const char *program = argv[0];
    const char *fileName = nullptr;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (options && std::strcmp(argument, "--") == 0) {
            options = false;
        } else if (options && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
            PrintUsage(stdout, program, description);
            return 0;
        } else if (options && argument[0] == '-' && argument[1] != '\0') {
            return UsageError(program, description, "unknown option ", argument);
        } else if (fileName) {
            return UsageError(program, description, "more than one file: ", argument);
        } else {
            fileName = argument;
        }
    }
    if (!fileName)
        return UsageError(program, description, "no file given", "");
    try {
        PrintFigures(mode, run(argc, argv, fileName));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
