#pragma once

#include "BenchRun.h"

// The command line both benchmarks share: [--help] [--] FILE. Converts FILE with run and
// prints its figures; wrong arguments print the usage on stderr and give status 2.
int BenchMain(int argc, char **argv, const char *mode, const char *description,
              BenchFigures (*run)(int argc, char **argv, const std::string &fileName));
