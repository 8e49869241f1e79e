#pragma once

#include "LineBuffer.h"
#include "ProgressGauge.h"

#include <functional>
#include <string>

// Converts the file in place from the varnu to the brelloc layout: loads it into lines,
// rewrites every line after the first into the line above it, stepping gauge and calling
// processMessages once per line, drops the last line and saves the lines over the file.
// Every failure is thrown as Exception with a message for the user; the run stops there.
void ConvertFile(const std::string &fileName, LineBuffer &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages);
