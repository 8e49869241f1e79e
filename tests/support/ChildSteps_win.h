#pragma once

// A child's side of StoppedChild: it says a step on standard output, and waits there for
// the test's line on standard input.

#include <string>
#include <windows.h>

// Writes line and a newline on standard output.
inline void Say(const std::string &line)
{
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Waits for a line on standard input, or for its end.
inline void WaitForLine()
{
    char c = 0;
    DWORD got = 0;
    while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &got, nullptr) && got == 1 && c != '\n') {
    }
}
