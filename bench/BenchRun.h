#pragma once

#include <string>

struct BenchFigures
{
    double seconds = 0;
    double megabytes = 0;
    long peakKilobytes = 0;
    long repaints = 0;
    double longestSilenceMs = -1;  // while the lines are rewritten; -1: no events in this mode
    double loadAndSaveMs = 0;      // reading and writing the file, before and after the pump's part
    bool documentBuilt = false;
};

BenchFigures RunHeadless(const std::string &fileName);
BenchFigures RunWithWindow(int argc, char **argv, const std::string &fileName);
void PrintFigures(const char *mode, const BenchFigures &figures);
