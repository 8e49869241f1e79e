#pragma once

#include <string>
#include <vector>

// How a program is started for a test.
struct ProgramSetup
{
    std::string folder;                   // its working folder; "" for the test's own
    std::string input;                    // all of standard input, from a file of its own
    bool inputIsTerminal = false;         // standard input a pseudo-terminal instead, input typed on it
    std::string outputPath;               // standard output into this file instead of captured
    bool unprivileged = false;            // as the user RunUnprivileged runs as, when the test is root
    std::vector<std::string> environment; // NAME=VALUE settings added to the test's own
    std::vector<int> closed;              // standard descriptors (0, 1, 2) it starts without
};

struct ProgramResult
{
    int status = -1; // the exit status; 128 + the signal's number when a signal ended it
    std::string out;
    std::string err;
};

// Runs program with the arguments and waits for it; standard output and error are
// captured through pipes of their own.
ProgramResult RunProgram(const std::string &program, const std::vector<std::string> &arguments,
                         const ProgramSetup &setup = {});
