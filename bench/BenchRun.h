#pragma once

#include <string>

struct BenchFigures
{
    double seconds = 0;
    double megabytes = 0;
    long peakKilobytes = 0;
    long privatePeakKilobytes = 0;  // anonymous memory: not the pages of mapped files
    long repaints = 0;
    double longestSilenceMs = -1;  // from the click to the end of the save; -1: no events in this mode
    double loadAndSaveMs = 0;      // before the first line's step and after the last one's
    bool documentBuilt = false;
};

BenchFigures RunHeadless(const std::string &fileName);
BenchFigures RunWithWindow(int argc, char **argv, const std::string &fileName);
void PrintFigures(const char *mode, const BenchFigures &figures);
