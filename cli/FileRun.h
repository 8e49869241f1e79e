#pragma once

#include <string>

class ProgressBar;

// What a file already in the brelloc layout is told, after its name.
inline constexpr const char *kAlreadyBrelloc =
    "already in the brelloc layout, left as it is; --force converts it again";

// Converts one file in place, as a run of the window does: ConvertFile on a line list, with
// a gauge that feeds the progress bar. Unless force, a file whose first line is already in
// the brelloc layout is left as it is: a second run would drop its first record. Returns ""
// when it converted, else kAlreadyBrelloc or the message as the error box shows it.
std::string ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar);
