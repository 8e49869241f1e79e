/*
 * Provides a window benchmark that only throws, which BenchMain reports with status 1.
 */
#include "BenchRun.h"

#include <stdexcept>

BenchFigures RunWithWindow(int, char **, const std::string &)
{
    throw std::runtime_error("this build has no window; configure with VB_BUILD_GUI=ON");
}
