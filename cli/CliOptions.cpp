#include "CliOptions.h"

#include <charconv>
#include <getopt.h>

namespace {

constexpr int kFileArgument = 1; // what getopt_long returns for a name, with "-" first in the letters
constexpr int kMissingValue = ':';

// A leading '-' hands back the names among the options in their order, where the GNU
// default would move them to the end; ':' tells a missing number from an unknown option.
constexpr const char *kShortOptions = "-:hvfj:";

const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},       {"version", no_argument, nullptr, 'V'},
    {"verbose", no_argument, nullptr, 'v'},    {"force", no_argument, nullptr, 'f'},
    {"jobs", required_argument, nullptr, 'j'}, {nullptr, 0, nullptr, 0},
};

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

std::string UnknownOption(const std::string &option)
{
    return "unknown option '" + option + "'";
}

std::string NeedsANumber(const std::string &option)
{
    return "option '" + option + "' needs a number";
}

// What is wrong with a long option getopt_long refused. The C libraries differ in what they
// return for it, so the argument itself is read again: "--name" or "--name=value", where a
// name may be cut short as long as it stays the start of one option only.
std::string LongOptionProblem(const std::string &argument)
{
    const std::string given = argument.substr(2, argument.find('=') - 2);
    const option *found = nullptr;
    int matches = 0;
    std::string possibilities;
    for (const option *o = kLongOptions; o->name != nullptr; ++o) {
        const std::string name = o->name;
        if (name == given) {
            found = o;
            matches = 1;
            break;
        }
        if (!given.empty() && name.starts_with(given)) {
            found = o;
            ++matches;
            possibilities += " '--" + name + "'";
        }
    }
    if (matches == 0)
        return UnknownOption(argument);
    if (matches > 1)
        return "option '--" + given + "' is ambiguous; possibilities:" + possibilities;
    const std::string name = std::string("--") + found->name;
    if (found->has_arg == no_argument)
        return "option '" + name + "' takes no value";
    return NeedsANumber(name);
}

} // namespace

CliOptions ParseCliOptions(const std::vector<std::string> &arguments)
{
    // getopt_long wants the program's name first and writable strings.
    std::vector<std::string> texts = {"varnu2brelloc-cli"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    // 0 starts a fresh scan, in glibc as in the BSD code of MinGW, for every call.
    optind = 0;
    opterr = 0;
    CliOptions options;
    for (;;) {
        // The argument being read: getopt_long moves on from a bundle such as -vj2 only
        // after its last letter.
        const auto at = static_cast<std::size_t>(optind > 0 ? optind : 1);
        const std::string current = at < texts.size() ? texts[at] : std::string();
        const int letter = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
        if (letter == -1)
            break;
        switch (letter) {
        case kFileArgument:
            options.files.emplace_back(optarg);
            break;
        case 'h':
            options.action = CliOptions::Action::Help;
            return options;
        case 'V':
            options.action = CliOptions::Action::Version;
            return options;
        case 'v':
            options.verbose = true;
            break;
        case 'f':
            options.force = true;
            break;
        case 'j':
            if (!ParseJobs(optarg, options.jobs))
                return Usage("the number of jobs must be a whole number of at least 1, not '" + std::string(optarg)
                             + "'");
            break;
        default:
            if (current.starts_with("--"))
                return Usage(LongOptionProblem(current));
            if (letter == kMissingValue)
                return Usage(NeedsANumber(std::string("-") + static_cast<char>(optopt)));
            // A letter outside ASCII is a byte of a character: the argument names it whole.
            if (optopt <= ' ' || optopt >= 0x7F)
                return Usage(UnknownOption(current));
            return Usage(UnknownOption(std::string("-") + static_cast<char>(optopt)));
        }
    }
    // After "--": every argument is a file.
    for (int i = optind; i < argc; ++i)
        options.files.push_back(texts[static_cast<std::size_t>(i)]);
    if (options.files.size() > 1) {
        for (const std::string &file : options.files) {
            if (file == kStandardInputArgument)
                return Usage("'-' (standard input) must be the only file");
        }
    }
    return options;
}

bool NamesStandardInput(const CliOptions &options)
{
    return options.files.empty() || (options.files.size() == 1 && options.files[0] == kStandardInputArgument);
}

std::string UsageText()
{
    return "Usage: varnu2brelloc-cli [OPTION]... [--] [FILE]...\n"
           "Convert each varnu FILE in place into the brelloc layout.\n"
           "With no FILE, or when FILE is -, convert the varnu text on standard input and\n"
           "write the brelloc text to standard output, once the whole of it is ready.\n"
           "\n"
           "  -j, --jobs=N   convert up to N files at once (default: one a processor)\n"
           "  -f, --force    convert a file even when its first line is already in the\n"
           "                 brelloc layout, or its first record starts with no date\n"
           "  -v, --verbose  print a line for every file converted\n"
           "  -h, --help     print this text and exit\n"
           "      --version  print the version and exit\n"
           "      --         end the options: the arguments after it are files\n"
           "\n"
           "Short options may be written together: -vj2 is -v -j 2. A file named - is ./-.\n"
           "A failure prints one line on standard error and the next file is converted; the\n"
           "file that failed is left as it was. A file whose first line is already in the\n"
           "brelloc layout (2020.01.10,00:00), or whose first record (its second line) does\n"
           "not start with a date such as 2020-01-10 or 2020/01/10, is left as it is, unless\n"
           "--force is given; so is such a text on standard input. A file named again (by the\n"
           "same name, a link or another path) is converted once. A progress bar shows on\n"
           "standard error, when it is a terminal, for a file that takes more than half a\n"
           "second.\n"
           "\n"
           "Exit status: 0 when every file converted, 1 when any failed or was left as it\n"
           "was, 2 for a wrong command line.\n";
}

std::string VersionText()
{
    return std::string("varnu2brelloc-cli ") + VB_VERSION
           + "\n"
             "Copyright (C) 2026 The varnu2brelloc developers.\n"
             "License MIT: <https://opensource.org/licenses/MIT>.\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n";
}
