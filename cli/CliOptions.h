#pragma once

#include <string>
#include <vector>

// What the command line asks for.
struct CliOptions
{
    enum class Action { Convert, Help, Version, UsageError };

    Action action = Action::Convert;
    std::vector<std::string> files;  // none: convert standard input to standard output
    unsigned jobs = 0;               // 0: one a processor
    bool verbose = false;
    bool force = false;              // convert a file that is already in the brelloc layout
    std::string problem;             // what is wrong, for UsageError
};

// Reads the arguments after the program's name. Options may come among the files; "--"
// ends them, so that a file named like an option can be given.
CliOptions ParseCliOptions(const std::vector<std::string> &arguments);

// The text --help prints.
std::string UsageText();
