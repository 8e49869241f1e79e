#include "BenchRun.h"

#include "ConvertFile.h"
#include "HeadlessGauge.h"
#include "LineList.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

double FileMegabytes(const std::string &fileName)
{
    struct stat status;
    return ::stat(fileName.c_str(), &status) == 0 ? double(status.st_size) / 1e6 : 0;
}

} // namespace

BenchFigures RunHeadless(const std::string &fileName)
{
    BenchFigures figures;
    figures.megabytes = FileMegabytes(fileName);
    LineList lines;
    HeadlessGauge gauge;
    const auto start = std::chrono::steady_clock::now();
    ConvertFile(fileName, lines, gauge, [] {});
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.repaints = gauge.Repaints();
    return figures;
}

void PrintFigures(const char *mode, const BenchFigures &figures)
{
    rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("mode            %s\n", mode);
    std::printf("wall time       %.3f s\n", figures.seconds);
    std::printf("throughput      %.0f MB/s (%.1f MB)\n", figures.megabytes / figures.seconds, figures.megabytes);
    std::printf("peak resident   %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::printf("gauge repaints  %ld\n", figures.repaints);
    if (figures.longestSilenceMs >= 0) {
        std::printf("longest silence %.1f ms\n", figures.longestSilenceMs);
        std::printf("load and save   %.1f ms\n", figures.loadAndSaveMs);
        std::printf("memo document   %s\n", figures.documentBuilt ? "built" : "not built");
    }
}
