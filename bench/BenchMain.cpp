/*
 * Reads the command line, hands the one file to the given run function and prints the figures it
 * returns. Status 0 means the run finished, 1 that it threw, and 2 that the arguments were wrong.
 */
#include "BenchMain.h"

#include "PeakMemory.h"
#include "ToolCommandLine.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

void PrintFigures(const char *mode, const BenchFigures &figures)
{
    std::printf("mode            %s\n", mode);
    std::printf("wall time       %.3f s\n", figures.seconds);
    std::printf("throughput      %.0f MB/s (%.1f MB)\n", figures.megabytes / figures.seconds, figures.megabytes);
    // Covers the whole process up to this call, start-up included, unlike the private peak, which
    // is watched only around the run.
    std::printf("peak resident   %.1f MB\n", PeakResidentMegabytes());
    std::printf("peak private    %.1f MB\n", double(figures.privatePeakKilobytes) / 1024.0);
    std::printf("gauge repaints  %ld\n", figures.repaints);
    // A negative silence marks a run without event processing, which has none of these three
    // figures.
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
    const ToolCommandLine commandLine(argv[0], "[--] FILE", description);
    std::vector<const char *> operands;
    int status = 0;
    // False also after --help, where status is 0.
    if (!commandLine.Read(argc, argv, 1, "more than one file: ", operands, status))
        return status;
    if (operands.empty())
        return commandLine.Error("no file given");
    const char *fileName = operands[0];
    try {
        PrintFigures(mode, run(argc, argv, fileName));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
