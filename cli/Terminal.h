#pragma once

#include <string>

// The standard streams, by their numbers.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Whether a standard stream is a terminal.
bool IsTerminal(int stream);

// The width of the terminal on the stream in columns; 80 where it does not say.
int TerminalColumns(int stream);

// What takes the cursor back to the start of the terminal's line on the stream and erases
// that line: CR and the erase sequence, or on a console that takes no such sequences CR,
// blanks over the line and CR again.
std::string ClearLineSequence(int stream);
