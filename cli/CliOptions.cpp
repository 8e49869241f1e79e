#include "CliOptions.h"

#include <charconv>

namespace {

// A whole number of at least 1, digits only.
bool ParseJobs(const std::string &text, unsigned &jobs)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, jobs);
    return !text.empty() && text[0] != '+' && error == std::errc() && stop == end && jobs >= 1;
}

CliOptions Usage(std::string problem)
{
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.problem = std::move(problem);
    return options;
}

} // namespace

CliOptions ParseCliOptions(const std::vector<std::string> &arguments)
{
    CliOptions options;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnd || argument.size() < 2 || argument[0] != '-') {
            options.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnd = true;
        } else if (argument == "--help" || argument == "-h") {
            options.action = CliOptions::Action::Help;
            return options;
        } else if (argument == "--version") {
            options.action = CliOptions::Action::Version;
            return options;
        } else if (argument == "--verbose" || argument == "-v") {
            options.verbose = true;
        } else if (argument == "--force" || argument == "-f") {
            options.force = true;
        } else if (argument == "--jobs" || argument.starts_with("--jobs=") || argument.starts_with("-j")) {
            std::string value;
            if (argument.starts_with("--jobs="))
                value = argument.substr(7);
            else if (argument.size() > 2 && argument[1] == 'j')  // -jN
                value = argument.substr(2);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return Usage("option '" + argument + "' needs a number");
            if (!ParseJobs(value, options.jobs))
                return Usage("the number of jobs must be a whole number of at least 1, not '" + value + "'");
        } else {
            return Usage("unknown option '" + argument + "'");
        }
    }
    return options;
}

std::string UsageText()
{
    return "Usage: varnu2brelloc-cli [OPTION]... [--] [FILE]...\n"
           "Convert each varnu FILE in place into the brelloc layout.\n"
           "With no FILE, convert the varnu text on standard input and write the brelloc text\n"
           "to standard output, once the whole of it is ready.\n"
           "\n"
           "  -j, --jobs=N   convert up to N files at once (default: one a processor)\n"
           "  -f, --force    convert a file even when its first line is already in the\n"
           "                 brelloc layout\n"
           "  -v, --verbose  print a line for every file converted\n"
           "  -h, --help     print this text and exit\n"
           "      --version  print the version and exit\n"
           "      --         end the options: the arguments after it are files\n"
           "\n"
           "A failure prints one line on standard error and the next file is converted; the\n"
           "file that failed is left as it was. A file whose first line is already in the\n"
           "brelloc layout (2020.01.10,00:00) is left as it is, unless --force is given. A file\n"
           "named again (by the same name, a link or another path) is converted once. A\n"
           "progress bar shows on standard error, when it is a terminal, for a file that takes\n"
           "more than half a second.\n"
           "\n"
           "Exit status: 0 when every file converted, 1 when any failed or was left as it\n"
           "was, 2 for a wrong command line.\n";
}
