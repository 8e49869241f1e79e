#pragma once

#include "FileAsRead.h"
#include "FileJobs.h"
#include "RunRequest.h"
#include "LayoutCheck.h"
#include "Pump.h"

#include <functional>
#include <string>

class ProgressBar;
class ProgressGauge;

// Why the command line leaves a text as it is, told from the starts of its first lines as a
// run loaded them: kAlreadyBrelloc where the first line is already in the brelloc layout
// (with brelloc), kNoDateFirst where the first record does not start with a varnu date; ""
// where it converts. A text of one line converts: nothing of it is left to lose.
std::string LayoutRefusal(const LineStarts &starts, bool brelloc = true);

// Why the command line leaves a loaded text as it is: "" where it converts.
using Refusal = std::function<std::string(const LineStarts &starts)>;

// Converts fileName in place with ConvertFile in one pass, gauge following its bytes,
// unless refuse, asked of the text the run loaded, gives a reason: returns that reason, ""
// where the file converted. A failure is thrown, as ConvertFile throws it. The file is
// shared with other handles as sharing says; given handOff, a streamed save is handed to it
// written, not yet committed (see ConversionRun).
std::string ConvertUnlessRefused(const std::string &fileName, ProgressGauge &gauge, const Pump &pump,
                                 const Refusal &refuse, FileSharing sharing = FileSharing::Guarded,
                                 const SaveHandOff &handOff = {});

// Converts one file in place, as a run of the window does: ConvertFile without a memo, with
// a gauge that feeds the progress bar. Unless force, a file that LayoutRefusal refuses is
// left as it is; the test reads the very file the run loaded. Returns "" when it converted,
// else the refusal or the message as the error box shows it. With batched, a save that can
// wait comes back written, not yet committed, for RunJobs to commit with others.
JobResult ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar, bool batched = false);

// The line of a save that failed, as ConvertOneFile gives it.
std::string FailureLine(std::exception_ptr failure);
