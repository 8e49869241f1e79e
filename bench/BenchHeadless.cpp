/*
 * Times one in-place conversion with no window and fills in its figures.
 */
#include "BenchRun.h"

#include "ConvertFile.h"
#include "HeadlessGauge.h"
#include "LineList.h"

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

BenchFigures RunHeadless(int, char **, const std::string &fileName)
{
    BenchFigures figures;
    // Taken before the run, which rewrites the file.
    figures.megabytes = FileMegabytes(fileName);
    PrivateMemoryPeak privatePeak;
    LineList lines;
    HeadlessGauge gauge;
    const auto start = std::chrono::steady_clock::now();
    ConvertFile(fileName, lines, gauge, Pump::None());
    // Read before the memory watch stops, so that ending the watch is not timed.
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.privatePeakKilobytes = privatePeak.Stop();
    figures.repaints = gauge.Repaints();
    // longestSilenceMs keeps its -1, so the window's figures are not printed.
    return figures;
}
