#pragma once

#include <string>

struct BenchFigures
{
    double seconds = 0;
    double megabytes = 0;
    long peakKilobytes = 0;
    long privatePeakKilobytes = 0; // anonymous memory: not the pages of mapped files
    long repaints = 0;
    double longestSilenceMs = -1; // from the click to the end of the save; -1: no events in this mode
    double loadAndSaveMs = 0;     // before the first line's step and after the last one's
    bool documentBuilt = false;
};

// The run of each benchmark, timed from the click to the end of the save. The time the
// program takes to start is not part of it.
BenchFigures RunHeadless(int argc, char **argv, const std::string &fileName);
BenchFigures RunWithWindow(int argc, char **argv, const std::string &fileName);
