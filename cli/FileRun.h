#pragma once

#include <string>

class ProgressBar;

// Converts one file in place, as a run of the window does: ConvertFile on a line list, with
// a gauge that feeds the progress bar. Returns "" when it converted, else the message as
// the error box shows it.
std::string ConvertOneFile(const std::string &fileName, ProgressBar &bar);
