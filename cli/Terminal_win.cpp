#include "Terminal.h"

#include <windows.h>

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace {

HANDLE StreamHandle(int stream)
{
    return ::GetStdHandle(stream == kStandardInput    ? STD_INPUT_HANDLE
                          : stream == kStandardOutput ? STD_OUTPUT_HANDLE
                                                      : STD_ERROR_HANDLE);
}

} // namespace

// A console is the terminal here; a pipe, a file or the NUL device is not.
bool IsTerminal(int stream)
{
    DWORD mode = 0;
    return ::GetConsoleMode(StreamHandle(stream), &mode) != 0;
}

int TerminalColumns(int stream)
{
    CONSOLE_SCREEN_BUFFER_INFO information;
    if (::GetConsoleScreenBufferInfo(StreamHandle(stream), &information)) {
        const int columns = information.srWindow.Right - information.srWindow.Left + 1;
        if (columns > 0)
            return columns;
    }
    return 80;
}

std::string ClearLineSequence(int stream)
{
    const HANDLE console = StreamHandle(stream);
    DWORD mode = 0;
    if (::GetConsoleMode(console, &mode)
        && ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
            || ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)))
        return "\r\033[K";
    // An older console writes the sequence as characters: blank the line over instead.
    const int columns = TerminalColumns(stream);
    return "\r" + std::string(static_cast<std::size_t>(columns > 1 ? columns - 1 : 0), ' ') + "\r";
}
