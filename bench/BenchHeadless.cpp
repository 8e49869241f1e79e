#include "BenchRun.h"

#include "ConvertFile.h"
#include "HeadlessGauge.h"
#include "LineList.h"

#include "PeakMemory.h"
#include "PrivateMemory.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

double FileMegabytes(const std::string &fileName)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::u8string(fileName.begin(), fileName.end()), error);
    return error ? 0 : double(size) / 1e6;
}

} // namespace

BenchFigures RunHeadless(const std::string &fileName)
{
    BenchFigures figures;
    figures.megabytes = FileMegabytes(fileName);
    PrivateMemoryPeak privatePeak;
    LineList lines;
    HeadlessGauge gauge;
    const auto start = std::chrono::steady_clock::now();
    ConvertFile(fileName, lines, gauge, [] {});
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.privatePeakKilobytes = privatePeak.Stop();
    figures.repaints = gauge.Repaints();
    return figures;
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
