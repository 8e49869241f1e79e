#pragma once

#include "LayoutCheck.h"

#include <string>

class ProgressBar;

// Why the command line leaves a text as it is, told from the starts of its first lines as a
// run loaded them: kAlreadyBrelloc where the first line is already in the brelloc layout
// (with brelloc), kNoDateFirst where the first record does not start with a varnu date; ""
// where it converts. A text of one line converts: nothing of it is left to lose.
std::string LayoutRefusal(const LineStarts &starts, bool brelloc = true);

// Converts one file in place, as a run of the window does: ConvertFile without a memo, with
// a gauge that feeds the progress bar. Unless force, a file that LayoutRefusal refuses is
// left as it is; the test reads the very file the run loaded. Returns "" when it converted,
// else the refusal or the message as the error box shows it.
std::string ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar);
