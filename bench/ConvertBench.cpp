// Converts one file in place with ConvertFile and prints what the run cost: wall time,
// throughput, peak resident memory, gauge repaints and the longest stretch without event
// processing. With --window the run uses the window's own buffer, gauge and pump.
#include "BenchRun.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char **argv)
{
    std::string fileName;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            window = true;
        else
            fileName = argv[i];
    }
    if (fileName.empty()) {
        std::fprintf(stderr, "usage: %s [--window] FILE\n", argv[0]);
        return 2;
    }
    try {
        const BenchFigures figures = window ? RunWithWindow(argc, argv, fileName) : RunHeadless(fileName);
        PrintFigures(window ? "window" : "core", figures);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
