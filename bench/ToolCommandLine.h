#pragma once

#include <cstddef>
#include <vector>

// The command line of the bench tools: --help (or -h) before a "--" prints the usage, any
// other argument starting with '-' before it is an unknown option, and the rest are
// operands. Wrong arguments print a reason and the usage on stderr, status 2, so that a
// script sees the mistake.
class ToolCommandLine
{
public:
    // synopsis follows "usage: PROGRAM "; description, whole lines, follows the synopsis.
    ToolCommandLine(const char *program, const char *synopsis, const char *description);

    // Reads at most `most` operands, refusing one more with tooMany before it. Returns true
    // when the program is to go on; else status is what it is to exit with.
    bool Read(int argc, char **argv, std::size_t most, const char *tooMany, std::vector<const char *> &operands,
              int &status) const;

    // Prints "PROGRAM: problem argument" and the usage on stderr; returns 2.
    int Error(const char *problem, const char *argument = "") const;

private:
    void printUsage(bool toError) const;

    const char *program_;
    const char *synopsis_;
    const char *description_;
};
