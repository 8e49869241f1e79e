#pragma once

#include <string>

struct BenchFigures
{
    double seconds = 0;
    double megabytes = 0;
    long peakKilobytes = 0;
    long repaints = 0;
    double longestSilenceMs = -1;  // -1: no event processing in this mode
    bool documentBuilt = false;
};

BenchFigures RunHeadless(const std::string &fileName);
BenchFigures RunWithWindow(int argc, char **argv, const std::string &fileName);
void PrintFigures(const char *mode, const BenchFigures &figures);
