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

// One option of the command line, as a row of the table that is the one source of the
// parser's options, of --help, of the manual page's OPTIONS and of the shells' completions:
// its names, what it says of itself, and what it does to the options read.
struct CliOption
{
    const char *name;   // the long name, without "--"
    char letter;        // the short name (-v), or '\0' where it has none
    const char *value;  // the name of its value ("N"), or nullptr when it takes none
    const char *help;   // what it does, for --help; '\n' starts a continued line
    const char *manual; // what it does, for the manual page: man(7) text, a sentence a line
    // What it does to the options read, given its value (nullptr where it takes none). The
    // reading ends where it leaves an action other than Convert: help, the version, an error.
    void (*effect)(const char *value, CliOptions &options);
};

// Every option, in the order --help and the manual page list them.
std::span<const CliOption> CliOptionTable();

// "--", which ends the options: no row of the table, since the parser knows it, but listed
// after them by --help and the manual page, in the same two ways.
inline constexpr const char *kEndOfOptionsHelp = "end the options: the arguments after it are files";
inline constexpr const char *kEndOfOptionsManual =
    "End the options: every argument after it is a file, even one that begins\nwith a dash.";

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
