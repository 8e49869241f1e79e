#pragma once

#include "LineList.h"
#include "ProgressGauge.h"

#include <functional>
#include <string>

// Converts the file in place from the varnu to the brelloc layout (see ConversionRun),
// stepping gauge and calling processMessages once per line. Afterwards lines shows what the
// run left: the converted text, or after a failure as much of it as there is. Every failure
// is thrown as Exception with a message for the user; the run stops there.
void ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages);
