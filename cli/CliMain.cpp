#include "CliMain.h"

#include "CliMessages.h"
#include "CliOptions.h"
#include "ErrorBoxText.h"
#include "Exception.h"
#include "FileJobs.h"
#include "FileRun.h"
#include "FilterRun.h"
#include "InterruptCleanup.h"
#include "PrintableLine.h"
#include "Processors.h"
#include "ProgressBar.h"
#include "SameFile.h"
#include "StandardStreams.h"
#include "Terminal.h"
#include "Wildcards.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kConverted = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// How every line on standard error starts, built by appending: GCC 12 with link-time
// optimisation warns of an overread in the inlined operator+.
std::string LineStart()
{
    std::string start(kCliName);
    start += ": ";
    return start;
}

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
    WriteStandardError(LineStart() + UsageErrorText(problem) + "\n");
    return kUsageError;
}

// Writes to standard output; says so when it could not.
int PrintOut(const std::string &text)
{
    if (WriteStandardOutput(text))
        return kConverted;
    WriteStandardError(LineStart() + ErrorBoxText(WriteError().what()) + "\n");
    return kFailed;
}

// The command line as the run takes it: the options, with the files each argument stands for.
struct ResolvedArguments
{
    CliOptions options;
    // Whether standard input is converted to standard output.
    bool filter = false;
};

// Reads the options; a help switch among the files ("/?" on Windows) asks for the help, and
// each file argument's wildcards are expanded where the system's shells leave them.
ResolvedArguments ResolveArguments(const std::vector<std::string> &arguments)
{
    ResolvedArguments resolved{ParseCliOptions(arguments)};
    CliOptions &options = resolved.options;
    if (options.action == CliOptions::Action::Convert
        && std::any_of(options.files.begin(), options.files.end(), IsHelpSwitch))
        options.action = CliOptions::Action::Help;
    // Decided on the names as given: a name "-" that a wildcard finds is a file.
    resolved.filter = NamesStandardInput(options);
    std::vector<std::string> files;
    for (const std::string &file : options.files) {
        for (std::string &name : ExpandWildcards(file))
            files.push_back(std::move(name));
    }
    options.files = std::move(files);
    return resolved;
}

// A failure line, or with verbose the line of a file that converted.
void Report(ProgressBar &bar, const std::string &name, const std::string &error, bool verbose)
{
    if (!error.empty())
        bar.PrintLine(LineStart() + PrintableLine(name + ": " + error));
    else if (verbose)
        bar.PrintLine(LineStart() + PrintableLine(name) + ": " + kConvertedFile);
}

// Standard input converted to standard output.
int RunFilter(const CliOptions &options)
{
    // "-" asks for standard input even from a terminal, as in other GNU tools.
    const bool typed = IsTerminal(kStandardInput);
    if (options.files.empty() && typed)
        return UsageError(kTypedStandardInput);
    IgnoreWriteSignals();
    ProgressBar bar(BarOnStandardError(typed));
    const std::string error = ConvertStandardInput(bar, options.force);
    // Stopped by Ctrl+C: quiet, as a program the interrupt ends.
    if (InterruptArrived())
        return InterruptedStatus();
    Report(bar, kStandardInputName, error, options.verbose);
    return error.empty() ? kConverted : kFailed;
}

// Each file converted in place, up to options.jobs at once, reported in the order named.
int RunFiles(const CliOptions &options)
{
    // A report line that cannot be written (standard error a closed pipe, or a file at the
    // size limit) must not end the program in the middle of a file.
    IgnoreWriteSignals();
    ProgressBar bar(BarOnStandardError());
    bool failed = false;
    // No more at once than the descriptors serve: a job without them fails its file.
    const unsigned jobs = JobsTheDescriptorsAllow(options.jobs > 0 ? options.jobs : ProcessorCount());
    // A file converted twice would lose its first record, a name later in the run being
    // the converted file: each file goes once, under the first name that reaches it.
    const std::vector<std::optional<std::size_t>> earlier = EarlierNamesOfTheSameFile(options.files);
    const std::vector<std::string> &files = options.files;
    // Over many files the saves wait, written, to be flushed to disk together; a single
    // file is saved as the window saves it.
    const bool batched = files.size() > 1 && SaveBatch::FlushesTogether();
    std::optional<SaveBatch> batch;
    SaveBatching batching;
    if (batched) {
        batch.emplace(files);
        batching = SaveBatching{&*batch, SaveBatch::MostWaiting(jobs * kDescriptorsPerRun + kDescriptorsOfTheProgram),
                                SaveBatch::MostWaitingBytes(), FailureLine};
    }
    RunJobs(
        files.size(), jobs,
        [&](std::size_t i) {
            return earlier[i] ? JobResult() : ConvertOneFile(files[i], options.force, bar, batched);
        },
        [&](std::size_t i, const std::string &error) {
            // Not a failure: the file itself has the outcome of its first name.
            if (earlier[i]) {
                bar.PrintLine(LineStart() + PrintableLine(NamedAgainLine(files[i], files[*earlier[i]])));
                return;
            }
            failed = failed || !error.empty();
            Report(bar, files[i], error, options.verbose);
        },
        batching);
    return failed ? kFailed : kConverted;
}

} // namespace

int RunCli(const std::vector<std::string> &arguments)
{
    const ResolvedArguments resolved = ResolveArguments(arguments);
    switch (resolved.options.action) {
    case CliOptions::Action::UsageError:
        return UsageError(resolved.options.problem);
    case CliOptions::Action::Help:
        return PrintOut(UsageText());
    case CliOptions::Action::Version:
        return PrintOut(VersionText());
    case CliOptions::Action::Convert:
        break;
    }
    return resolved.filter ? RunFilter(resolved.options) : RunFiles(resolved.options);
}
