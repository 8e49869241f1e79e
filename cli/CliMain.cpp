#include "CliMain.h"

#include "CliOptions.h"
#include "ErrorBoxText.h"
#include "Exception.h"
#include "FileIdentity.h"
#include "FileJobs.h"
#include "FileRun.h"
#include "FilterRun.h"
#include "InterruptCleanup.h"
#include "PrintableLine.h"
#include "Processors.h"
#include "ProgressBar.h"
#include "StandardStreams.h"
#include "Terminal.h"
#include "Wildcards.h"

#include <algorithm>

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// The line of a name whose file an earlier name has reached, around that earlier name.
constexpr const char *kSameFile = "the same file as ";
constexpr const char *kNotAgain = ", not converted again";

// No bar over input that is being typed on a terminal.
ProgressBar::Settings BarOnStandardError(bool inputTyped = false)
{
    ProgressBar::Settings settings;
    settings.terminal = IsTerminal(kStandardError) && !inputTyped;
    settings.columns = [] { return TerminalColumns(kStandardError); };
    settings.write = WriteStandardError;
    if (settings.terminal)
        settings.clearLine = ClearLineSequence(kStandardError);
    return settings;
}

int UsageError(const std::string &problem)
{
    WriteStandardError(std::string(kCliName) + ": " + problem + "\nTry '" + kCliName
                       + " --help' for more information.\n");
    return kUsageError;
}

// Writes to standard output; says so when it could not.
int PrintOut(const std::string &text)
{
    if (WriteStandardOutput(text))
        return kConverted;
    WriteStandardError(std::string(kCliName) + ": " + ErrorBoxText(WriteError().what()) + "\n");
    return kFailed;
}

} // namespace

int RunCli(const std::vector<std::string> &arguments)
{
    CliOptions options = ParseCliOptions(arguments);
    if (options.action == CliOptions::Action::Convert
        && std::any_of(options.files.begin(), options.files.end(), IsHelpSwitch))
        options.action = CliOptions::Action::Help;
    // Decided on the names as given: a name "-" that a wildcard finds is a file.
    const bool filter = NamesStandardInput(options);
    std::vector<std::string> files;
    for (const std::string &file : options.files) {
        for (std::string &name : ExpandWildcards(file))
            files.push_back(std::move(name));
    }
    options.files = std::move(files);
    switch (options.action) {
    case CliOptions::Action::UsageError:
        return UsageError(options.problem);
    case CliOptions::Action::Help:
        return PrintOut(UsageText());
    case CliOptions::Action::Version:
        return PrintOut(VersionText());
    case CliOptions::Action::Convert:
        break;
    }

    const std::string prefix = std::string(kCliName) + ": ";
    // A failure line, or with --verbose the line of a file that converted.
    const auto report = [&](ProgressBar &bar, const std::string &name, const std::string &error) {
        if (!error.empty())
            bar.PrintLine(prefix + PrintableLine(name + ": " + error));
        else if (options.verbose)
            bar.PrintLine(prefix + PrintableLine(name) + ": converted");
    };
    if (filter) {
        // "-" asks for standard input even from a terminal, as in other GNU tools.
        const bool typed = IsTerminal(kStandardInput);
        if (options.files.empty() && typed)
            return UsageError("no file given, and standard input is a terminal");
        IgnoreBrokenPipe();
        ProgressBar bar(BarOnStandardError(typed));
        const std::string error = ConvertStandardInput(bar, options.force);
        // Stopped by Ctrl+C: quiet, as a program the interrupt ends.
        if (InterruptArrived())
            return InterruptedStatus();
        // The one input needs no name in a failure line.
        if (!error.empty())
            bar.PrintLine(prefix + PrintableLine(error));
        else
            report(bar, kStandardInputName, error);
        return error.empty() ? kConverted : kFailed;
    }

    // A report line that cannot be written (standard error a closed pipe) must not end the
    // program in the middle of a file.
    IgnoreBrokenPipe();
    ProgressBar bar(BarOnStandardError());
    bool failed = false;
    // No more at once than the descriptors serve: a job without them fails its file.
    const unsigned jobs = JobsTheDescriptorsAllow(options.jobs > 0 ? options.jobs : ProcessorCount());
    // A file converted twice would lose its first record, a name later in the run being
    // the converted file: each file goes once, under the first name that reaches it.
    const std::vector<std::optional<std::size_t>> earlier = EarlierNamesOfTheSameFile(options.files);
    RunJobs(
        options.files.size(), jobs,
        [&](std::size_t i) {
            return earlier[i] ? std::string() : ConvertOneFile(options.files[i], options.force, bar);
        },
        [&](std::size_t i, const std::string &error) {
            // Not a failure: the file itself has the outcome of its first name.
            if (earlier[i]) {
                bar.PrintLine(
                    prefix
                    + PrintableLine(options.files[i] + ": " + kSameFile + options.files[*earlier[i]] + kNotAgain));
                return;
            }
            failed = failed || !error.empty();
            report(bar, options.files[i], error);
        });
    return failed ? kFailed : kConverted;
}
