#pragma once

#include <string>

// What the application's error box says, the same on every platform, and what the
// command-line program prints of a failure. Texts are UTF-8.

// The message of the exception being handled: its own text, or a fixed one for running
// out of memory and for anything that is not a std::exception.
std::string CurrentExceptionMessage();

// The message as the error box shows it: with "." appended when its last character comes
// after "." in character order.
std::string ErrorBoxText(std::string message);
