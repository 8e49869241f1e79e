#pragma once

#include <string>

class ProgressBar;

// Converts the varnu text on standard input and writes the brelloc text to standard
// output. The input is first kept whole in a temporary file of the user's own (see
// TempFolder), so that it is read and converted by the same rules and the same run as a
// file, and standard output gets nothing until the whole result is ready. Returns "" when
// it converted, else the message as the error box shows it, or the refusal, as a file run's
// are, for the caller to print after the input's name; a message that names the file names
// it "standard input". Unless force, a text whose first record does not start with a date
// is refused as a file is (see LayoutRefusal): standard output gets nothing. An
// interrupt on Windows ends it with InterruptArrived() true.
std::string ConvertStandardInput(ProgressBar &bar, bool force);
