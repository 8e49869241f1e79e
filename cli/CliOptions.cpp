#include "CliOptions.h"

#include "CliMessages.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <getopt.h>

namespace {

constexpr int kFileArgument = 1; // what getopt_long returns for a name, with "-" first in the letters
constexpr int kMissingValue = ':';
// What getopt_long returns for a row with no letter: this, plus the row's index.
constexpr int kFirstLongOnlyCode = 0x100;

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

// The manual's texts are man(7): a sentence a line, a request on a line of its own.
const CliOption kOptions[] = {
    {"jobs", 'j', "N", "convert up to N files at once (default: one a processor)",
     R"(Convert up to
.I N
files at once, each by a thread of its own.
The default is the number of processors the program may run on.
Never more files at once than the open\-file limit
.RB ( "ulimit \-n" )
serves, a few descriptors each; the program raises its own soft limit as far as
the hard one
.RB ( "ulimit \-Hn" ,
up to 8192).
The failure lines come in the order of the arguments whatever the order the
files finish in.)",
     [](const char *value, CliOptions &options) {
         if (!ParseJobs(value, options.jobs))
             options = Usage(NotAJobCount(value));
     }},
    {"force", 'f', nullptr,
     "convert a file even when its first line is already in the\nbrelloc layout, or its first record starts with no "
     "date",
     R"(Convert a file even when its first line is already in the brelloc layout, or
its first record does not start with a date.)",
     [](const char *, CliOptions &options) { options.force = true; }},
    {"verbose", 'v', nullptr, "print a line for every file converted",
     "Print a line on standard error for every file that converted as well.",
     [](const char *, CliOptions &options) { options.verbose = true; }},
    {"help", 'h', nullptr, "print this text and exit", "Print a usage text on standard output and exit.",
     [](const char *, CliOptions &options) { options.action = CliOptions::Action::Help; }},
    {"version", '\0', nullptr, "print the version and exit",
     "Print the version and the licence on standard output and exit.",
     [](const char *, CliOptions &options) { options.action = CliOptions::Action::Version; }},
};

// What getopt_long returns for the row at index: its letter, else a code past every letter.
int CodeOf(std::size_t index)
{
    const char letter = kOptions[index].letter;
    return letter != '\0' ? letter : kFirstLongOnlyCode + static_cast<int>(index);
}

// The row getopt_long returned code for, or nullptr where code is none of theirs.
const CliOption *RowOf(int code)
{
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        if (CodeOf(i) == code)
            return &kOptions[i];
    return nullptr;
}

// The table as getopt_long reads it, ending in a line of zeros.
const option *LongOptions()
{
    static const std::vector<option> table = [] {
        std::vector<option> options;
        for (std::size_t i = 0; i < std::size(kOptions); ++i)
            options.push_back(
                {kOptions[i].name, kOptions[i].value != nullptr ? required_argument : no_argument, nullptr, CodeOf(i)});
        options.push_back({nullptr, 0, nullptr, 0});
        return options;
    }();
    return table.data();
}

// A leading '-' hands back the names among the options in their order, where the GNU
// default would move them to the end; ':' tells a missing number from an unknown option.
const char *ShortOptions()
{
    static const std::string letters = [] {
        std::string text = "-:";
        for (const CliOption &o : kOptions) {
            if (o.letter == '\0')
                continue;
            text += o.letter;
            if (o.value != nullptr)
                text += ':';
        }
        return text;
    }();
    return letters.c_str();
}

// What is wrong with a long option getopt_long refused. The C libraries differ in what they
// return for it, so the argument itself is read again: "--name" or "--name=value", where a
// name may be cut short as long as it stays the start of one option only.
std::string LongOptionProblem(const std::string &argument)
{
    const std::string given = argument.substr(2, argument.find('=') - 2);
    const CliOption *found = nullptr;
    int matches = 0;
    std::string possibilities;
    // From the end of the table, so that the possibilities read as they always have:
    // '--version' '--verbose'.
    for (auto o = std::rbegin(kOptions); o != std::rend(kOptions); ++o) {
        const std::string name = o->name;
        if (name == given) {
            found = &*o;
            matches = 1;
            break;
        }
        if (!given.empty() && name.starts_with(given)) {
            found = &*o;
            ++matches;
            possibilities += " '--" + name + "'";
        }
    }
    if (matches == 0)
        return UnknownOption(argument);
    if (matches > 1)
        return AmbiguousOption(given, possibilities);
    const std::string name = std::string("--") + found->name;
    if (found->value == nullptr)
        return TakesNoValue(name);
    return NeedsANumber(name);
}

// What is wrong with an option getopt_long refused (code), read from the argument current.
std::string OptionProblem(int code, const std::string &current)
{
    if (current.starts_with("--"))
        return LongOptionProblem(current);
    if (code == kMissingValue)
        return NeedsANumber(std::string("-") + static_cast<char>(optopt));
    // A letter outside ASCII is a byte of a character: the argument names it whole.
    if (optopt <= ' ' || optopt >= 0x7F)
        return UnknownOption(current);
    return UnknownOption(std::string("-") + static_cast<char>(optopt));
}

// Takes what getopt_long returned (code, read from the argument current) into options.
// False where the reading ends there: help, the version, or a wrong command line.
bool TakeOption(int code, const std::string &current, CliOptions &options)
{
    if (code == kFileArgument) {
        options.files.emplace_back(optarg);
        return true;
    }
    const CliOption *row = RowOf(code);
    if (row == nullptr) {
        options = Usage(OptionProblem(code, current));
        return false;
    }
    row->effect(row->value != nullptr ? optarg : nullptr, options);
    return options.action == CliOptions::Action::Convert;
}

// The arguments as getopt_long wants them: the program's name first, writable strings.
class ArgumentVector
{
public:
    explicit ArgumentVector(const std::vector<std::string> &arguments) : texts_{kCliName}
    {
        texts_.insert(texts_.end(), arguments.begin(), arguments.end());
        for (std::string &text : texts_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector &) = delete;
    ArgumentVector &operator=(const ArgumentVector &) = delete;

    int Count() const { return static_cast<int>(texts_.size()); }
    char **Pointers() { return pointers_.data(); }
    // The argument at index; "" past the last.
    std::string At(int index) const
    {
        const auto at = static_cast<std::size_t>(index);
        return at < texts_.size() ? texts_[at] : std::string();
    }

private:
    std::vector<std::string> texts_;
    std::vector<char *> pointers_;
};

} // namespace

CliOptions ParseCliOptions(const std::vector<std::string> &arguments)
{
    ArgumentVector argv(arguments);
    // 0 starts a fresh scan, in glibc as in the BSD code of MinGW, for every call.
    optind = 0;
    opterr = 0;
    CliOptions options;
    for (;;) {
        // The argument being read: getopt_long moves on from a bundle such as -vj2 only
        // after its last letter.
        const std::string current = argv.At(optind > 0 ? optind : 1);
        const int code = getopt_long(argv.Count(), argv.Pointers(), ShortOptions(), LongOptions(), nullptr);
        if (code == -1)
            break;
        if (!TakeOption(code, current, options))
            return options;
    }
    // After "--": every argument is a file.
    for (int i = optind; i < argv.Count(); ++i)
        options.files.push_back(argv.At(i));
    if (options.files.size() > 1
        && std::find(options.files.begin(), options.files.end(), kStandardInputArgument) != options.files.end())
        return Usage(kStandardInputNotAlone);
    return options;
}

bool NamesStandardInput(const CliOptions &options)
{
    return options.files.empty() || (options.files.size() == 1 && options.files[0] == kStandardInputArgument);
}

std::span<const CliOption> CliOptionTable()
{
    return kOptions;
}

namespace {

// "-j, --jobs=N" or "    --version": an option as --help names it.
std::string OptionSynopsis(const CliOption &o)
{
    std::string text = o.letter != '\0' ? std::string("-") + o.letter + ", " : std::string(4, ' ');
    text += std::string("--") + o.name;
    if (o.value != nullptr)
        text += std::string("=") + o.value;
    return text;
}

// The options in two columns: each synopsis, then its help, continued lines beneath it.
std::string OptionLines()
{
    std::size_t width = std::string("--").size();
    for (const CliOption &o : kOptions)
        width = std::max(width, OptionSynopsis(o).size());
    const std::string indent(2 + width + 2, ' ');
    std::string text;
    const auto add = [&](const std::string &synopsis, const std::string &help) {
        text += "  " + synopsis + std::string(width + 2 - synopsis.size(), ' ');
        for (const char c : help)
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        text += '\n';
    };
    for (const CliOption &o : kOptions)
        add(OptionSynopsis(o), o.help);
    add("    --", kEndOfOptionsHelp);
    return text;
}

} // namespace

std::string UsageText()
{
    return std::string("Usage: ") + kCliName
           + " [OPTION]... [--] [FILE]...\n"
             "Convert each varnu FILE in place into the brelloc layout.\n"
             "With no FILE, or when FILE is -, convert the varnu text on standard input and\n"
             "write the brelloc text to standard output, once the whole of it is ready.\n"
             "\n"
           + OptionLines()
           + "\n"
             "Short options may be written together: -vj2 is -v -j 2. A file named - is ./-.\n"
             "A failure prints one line on standard error and the next file is converted; the\n"
             "file that failed is left as it was. A file whose first line is already in the\n"
             "brelloc layout (2020.01.10,00:00), or whose first record (its second line) does\n"
             "not start with a date such as 2020-01-10 or 2020/01/10, is left as it is, unless\n"
             "--force is given; so is such a text on standard input. A file named again (by\n"
             "the same name, a link or another path) is converted once. A progress bar shows\n"
             "on standard error, when it is a terminal, for a file that takes more than half a\n"
             "second.\n"
             "\n"
             "Exit status: 0 when every file converted, 1 when any failed or was left as it\n"
             "was, 2 for a wrong command line.\n"
             "\n"
             "See "
           VB_DOCUMENTATION "\n";
}

std::string VersionText()
{
    return std::string(kCliName) + " " + VB_VERSION
           + "\n"
             "Copyright (C) 2026 The varnu2brelloc developers.\n"
             "License MIT: <https://opensource.org/licenses/MIT>.\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n";
}
