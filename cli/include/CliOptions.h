#pragma once

#include <span>
#include <string>
#include <vector>

// The file argument that names standard input.
inline constexpr const char *kStandardInputArgument = "-";

// What the command line asks for.
struct CliOptions
{
    enum class Action { Convert, Help, Version, UsageError };

    Action action = Action::Convert;
    std::vector<std::string> files; // none, or "-" alone: convert standard input to standard output
    unsigned jobs = 0;              // 0: one a processor
    bool verbose = false;
    bool force = false;  // convert a file that is already in the brelloc layout, or no varnu text
    std::string problem; // what is wrong, for UsageError
};

// One option of the command line. The table of them is the one source of the parser's
// options and of --help; a test holds the manual page and the README to its names.
struct CliOption
{
    const char *name;  // the long name, without "--"
    int code;          // what the parser returns for it: the short letter where there is one
    bool hasLetter;    // whether the code is also its short form (-v)
    const char *value; // the name of its value in --help ("N"), or nullptr when it takes none
    const char *help;  // what it does, for --help; '\n' starts a continued line
};

// Every option, in the order --help lists them.
std::span<const CliOption> CliOptionTable();

// Reads the arguments after the program's name, in the GNU way: options may come among
// the files, short ones written together (-vj2), long ones cut short while they stay
// unambiguous (--verb); "--" ends them, so that a file named like an option can be given.
// "-" is standard input, and can only be the one file. Not reentrant: getopt_long's
// state is the C library's.
CliOptions ParseCliOptions(const std::vector<std::string> &arguments);

// Whether the run converts standard input to standard output: no file, or "-" alone.
bool NamesStandardInput(const CliOptions &options);

// The text --help prints.
std::string UsageText();

// The text --version prints: the version, then the licence.
std::string VersionText();
