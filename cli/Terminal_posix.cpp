/*
 * Asks the system whether a stream is a terminal and how wide it is.
 */
#include "Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool IsTerminal(int stream)
{
    return ::isatty(stream) == 1;
}

int TerminalColumns(int stream)
{
    winsize size{};
    // A width of 0 counts as unknown.
    if (::ioctl(stream, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

std::string ClearLineSequence(int)
{
    return "\r\033[K";
}
