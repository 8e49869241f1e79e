// The command-line program's parts on their own: the options, the bar's line, the bar's
// timing on a clock of the test's own, the order in which the jobs report.
#include "BarGauge.h"
#include "BarLine.h"
#include "CliOptions.h"
#include "FileJobs.h"
#include "ProgressBar.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using Action = CliOptions::Action;

struct OptionsCase
{
    std::vector<std::string> arguments;
    Action action;
    std::vector<std::string> files;
    unsigned jobs;
    bool verbose;
    std::string problem;
    bool force = false;
};

TEST(CliOptions, ReadsTheCommandLine)
{
    const OptionsCase cases[] = {
        {{}, Action::Convert, {}, 0, false, ""},
        {{"a.csv", "b.csv"}, Action::Convert, {"a.csv", "b.csv"}, 0, false, ""},
        {{"--jobs", "3", "a.csv"}, Action::Convert, {"a.csv"}, 3, false, ""},
        {{"a.csv", "--jobs=12", "b.csv"}, Action::Convert, {"a.csv", "b.csv"}, 12, false, ""},
        {{"-j", "2", "-v", "a.csv"}, Action::Convert, {"a.csv"}, 2, true, ""},
        {{"-j4", "--verbose"}, Action::Convert, {}, 4, true, ""},
        {{"a.csv", "--force"}, Action::Convert, {"a.csv"}, 0, false, "", true},
        {{"-f", "-v", "a.csv"}, Action::Convert, {"a.csv"}, 0, true, "", true},
        {{"--", "-f"}, Action::Convert, {"-f"}, 0, false, ""},
        // Short options written together; a number takes the rest of its argument, or the next.
        {{"-fv"}, Action::Convert, {}, 0, true, "", true},
        {{"-vj2", "a.csv"}, Action::Convert, {"a.csv"}, 2, true, ""},
        {{"-vfj", "3", "a.csv"}, Action::Convert, {"a.csv"}, 3, true, "", true},
        {{"-j2v"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not '2v'"},
        {{"-vx"}, Action::UsageError, {}, 0, false, "unknown option '-x'"},
        {{"-v\xC3\xA9"}, Action::UsageError, {}, 0, false, "unknown option '-v\xC3\xA9'"},
        {{"-vj"}, Action::UsageError, {}, 0, false, "option '-j' needs a number"},
        {{"-hx"}, Action::Help, {}, 0, false, ""},
        // An unknown letter first leaves the rest of its argument unread: the next line
        // reads afresh.
        {{"-xv"}, Action::UsageError, {}, 0, false, "unknown option '-x'"},
        {{"a.csv"}, Action::Convert, {"a.csv"}, 0, false, ""},
        // Long options cut short, while they name one option only.
        {{"--verb", "--for", "--j=5", "a.csv"}, Action::Convert, {"a.csv"}, 5, true, "", true},
        {{"--jo", "6"}, Action::Convert, {}, 6, false, ""},
        {{"--ver"},
         Action::UsageError,
         {},
         0,
         false,
         "option '--ver' is ambiguous; possibilities: '--version' '--verbose'"},
        {{"--verbose=yes"}, Action::UsageError, {}, 0, false, "option '--verbose' takes no value"},
        {{"--jo"}, Action::UsageError, {}, 0, false, "option '--jobs' needs a number"},
        {{"--bogus=2"}, Action::UsageError, {}, 0, false, "unknown option '--bogus=2'"},
        // Names keep their order among the options.
        {{"c.csv", "-v", "a.csv", "--", "-v", "b.csv"},
         Action::Convert,
         {"c.csv", "a.csv", "-v", "b.csv"},
         0,
         true,
         ""},
        // "-" is standard input: a name the run reads as such, and the only one.
        {{"-"}, Action::Convert, {"-"}, 0, false, ""},
        {{"-v", "-"}, Action::Convert, {"-"}, 0, true, ""},
        {{"--", "-"}, Action::Convert, {"-"}, 0, false, ""},
        {{"./-", "a.csv"}, Action::Convert, {"./-", "a.csv"}, 0, false, ""},
        {{"-", "a.csv"}, Action::UsageError, {}, 0, false, "'-' (standard input) must be the only file"},
        {{"a.csv", "--", "-"}, Action::UsageError, {}, 0, false, "'-' (standard input) must be the only file"},
        {{"-", "-"}, Action::UsageError, {}, 0, false, "'-' (standard input) must be the only file"},
        {{"--", "-x", "--jobs", "--"}, Action::Convert, {"-x", "--jobs", "--"}, 0, false, ""},
        {{"a.csv", "--help", "--bogus"}, Action::Help, {"a.csv"}, 0, false, ""},
        {{"-h"}, Action::Help, {}, 0, false, ""},
        {{"--version"}, Action::Version, {}, 0, false, ""},
        {{"--version", "--bogus"}, Action::Version, {}, 0, false, ""},
        {{"-x"}, Action::UsageError, {}, 0, false, "unknown option '-x'"},
        {{"--jobsx"}, Action::UsageError, {}, 0, false, "unknown option '--jobsx'"},
        {{"a.csv", "--jobs"}, Action::UsageError, {}, 0, false, "option '--jobs' needs a number"},
        {{"--jobs", "0"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not '0'"},
        {{"--jobs=two"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not 'two'"},
        {{"-j", "-1"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not '-1'"},
        {{"-j", "+2"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not '+2'"},
        {{"-j", "2x"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not '2x'"},
        {{"--jobs="},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not ''"},
        {{"-j", "99999999999"},
         Action::UsageError,
         {},
         0,
         false,
         "the number of jobs must be a whole number of at least 1, not '99999999999'"},
    };
    for (const OptionsCase &c : cases) {
        std::string line;
        for (const std::string &argument : c.arguments)
            line += "[" + argument + "]";
        SCOPED_TRACE(line);
        const CliOptions options = ParseCliOptions(c.arguments);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.problem, c.problem);
        if (c.action == Action::Convert || c.action == Action::Help) {
            EXPECT_EQ(options.files, c.files);
            EXPECT_EQ(options.jobs, c.jobs);
            EXPECT_EQ(options.verbose, c.verbose);
            EXPECT_EQ(options.force, c.force);
        }
    }
}

TEST(BarLine, FitsTheTerminal)
{
    // Plain fields, not a BarState: GCC 12 at -O3 sees a table of strings in aggregates as
    // used uninitialised.
    const struct
    {
        int percent;
        std::uint64_t bytes;
        double rate;
        const char *name;
        int columns;
        const char *line;
    } cases[] = {
        {42, 140'000'000, 95'300'000, "data.csv", 80, " 42% [########............]  140.0 MB  95.3 MB/s  data.csv"},
        {100, 999, 12'345, "a.csv", 80, "100% [####################]  999 B  12.3 kB/s  a.csv"},
        {0, 0, 0, "a.csv", 80, "  0% [....................]  0 B  0 B/s  a.csv"},
        // Not known yet: standard input is still being read.
        {-1, 2'500'000, 1'000'000, "standard input", 80,
         "  ?% [....................]  2.5 MB  1.0 MB/s  standard input"},
        // Narrow: no bar; the name's end is kept.
        {7, 1'500'000'000, 999'960, "/srv/records/instrument-17/data.csv", 40,
         "  7%  1.5 GB  1.0 MB/s  ...-17/data.csv"},
        {7, 1'500'000'000, 999'960, "/srv/é/ü.csv", 35, "  7%  1.5 GB  1.0 MB/s  ...é/ü.csv"},
        // No room for a name: the figures alone, and cut where even they do not fit.
        {7, 1'500'000'000, 999'960, "data.csv", 26, "  7%  1.5 GB  1.0 MB/s"},
        {7, 1'500'000'000, 999'960, "data.csv", 10, "  7%  1.5"},
        {7, 0, 0, "data.csv", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        BarState state;
        state.percent = c.percent;
        state.bytes = c.bytes;
        state.bytesPerSecond = c.rate;
        state.name = c.name;
        EXPECT_EQ(BarLine(state, c.columns), c.line);
    }
}

// The bar's writes, on a clock of the test's own.
class BarOutput
{
public:
    ProgressBar::Settings Settings(bool terminal)
    {
        ProgressBar::Settings settings;
        settings.terminal = terminal;
        settings.drawingThread = false;
        settings.columns = [] { return 60; };
        settings.write = [this](std::string_view text) { written += text; };
        return settings;
    }
    std::string Take() { return std::exchange(written, std::string()); }

    std::string written;
};

TEST(ProgressBar, ShowsAFileOnlyAfterTheDelayAndClearsItWhenDone)
{
    BarOutput output;
    ProgressBar bar(output.Settings(true));
    const auto start = ProgressBar::Clock::now();
    {
        ProgressBar::File file(bar, "a.csv");
        file.SetTotalBytes(1000);
        file.SetPercent(0);
        bar.Tick(start + std::chrono::milliseconds(100));
        EXPECT_EQ(output.Take(), "");

        file.SetPercent(50);
        // One moment for both draws, so that the rate, reckoned from the file's start, is the same.
        const auto later = ProgressBar::Clock::now() + std::chrono::seconds(1);
        bar.Tick(later);
        const std::string drawn = output.Take();
        EXPECT_EQ(drawn.substr(0, 4), "\r\033[K");
        EXPECT_NE(drawn.find(" 50% [##########..........]  500 B "), std::string::npos) << drawn;
        EXPECT_EQ(drawn.substr(drawn.size() - 5), "a.csv");

        // A failure line goes above the bar, which the next tick draws again.
        bar.PrintLine("varnu2brelloc-cli: b.csv: Stream read error.");
        EXPECT_EQ(output.Take(), "\r\033[Kvarnu2brelloc-cli: b.csv: Stream read error.\n");
        bar.Tick(later);
        EXPECT_EQ(output.Take(), drawn);
    }
    EXPECT_EQ(output.Take(), "\r\033[K");
    bar.Tick(ProgressBar::Clock::now() + std::chrono::seconds(2));
    EXPECT_EQ(output.Take(), "");
}

// A run that reads its file once gives the bar the bytes done: the bar shows them as they
// are, with their whole percentage; a run that steps lines instead gives a percentage, and the
// bytes shown are that share of the file, whose size the run told once it loaded the file.
TEST(ProgressBar, FollowsTheBytesOfARunAndTheLinesOfOneThatStepsThem)
{
    BarOutput output;
    ProgressBar bar(output.Settings(true));
    ProgressBar::File file(bar, "a.csv");
    BarGauge gauge(file);
    const auto later = ProgressBar::Clock::now() + std::chrono::seconds(1);

    gauge.SetBytesDone(251, 1003);
    bar.Tick(later);
    std::string drawn = output.Take();
    EXPECT_NE(drawn.find(" 25% [#####...............]  251 B "), std::string::npos) << drawn;

    gauge.SetBytesDone(1003, 1003);
    bar.Tick(later);
    drawn = output.Take();
    EXPECT_NE(drawn.find("100% [####################]  1.0 kB "), std::string::npos) << drawn;

    // A run that falls back from the one pass loads the file again and tells its size as it
    // found it then.
    gauge.SetFileSize(2000);
    gauge.SetMaxValue(4);
    gauge.SetProgress(3);
    bar.Tick(later);
    drawn = output.Take();
    EXPECT_NE(drawn.find(" 75% [###############.....]  1.5 kB "), std::string::npos) << drawn;
}

TEST(ProgressBar, ShowsTheFileThatStartedFirst)
{
    BarOutput output;
    ProgressBar bar(output.Settings(true));
    ProgressBar::File first(bar, "first.csv");
    ProgressBar::File second(bar, "second.csv");
    bar.Tick(ProgressBar::Clock::now() + std::chrono::seconds(1));
    const std::string drawn = output.Take();
    EXPECT_NE(drawn.find("first.csv"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("second.csv"), std::string::npos) << drawn;
}

TEST(ProgressBar, WritesOnlyTheLinesWhereStandardErrorIsNoTerminal)
{
    BarOutput output;
    {
        ProgressBar bar(output.Settings(false));
        ProgressBar::File file(bar, "a.csv");
        file.SetPercent(50);
        bar.Tick(ProgressBar::Clock::now() + std::chrono::seconds(5));
        bar.PrintLine("varnu2brelloc-cli: b.csv: Stream read error.");
    }
    EXPECT_EQ(output.Take(), "varnu2brelloc-cli: b.csv: Stream read error.\n");
}

// The first run ends last, once all the others have ended; the reports still come in order.
TEST(RunJobs, ReportsInTheOrderOfTheArguments)
{
    for (const unsigned jobs : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(jobs);
        constexpr std::size_t kCount = 7;
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t finished = 0;
        std::vector<std::size_t> ends;
        std::vector<std::size_t> reported;
        RunJobs(
            kCount, jobs,
            [&](std::size_t i) {
                std::unique_lock lock(mutex);
                if (jobs > 1 && i == 0)
                    changed.wait(lock, [&] { return finished == kCount - 1; });
                ++finished;
                ends.push_back(i);
                changed.notify_all();
                return i % 3 == 1 ? "failed " + std::to_string(i) : std::string();
            },
            [&](std::size_t i, const std::string &result) {
                reported.push_back(i);
                EXPECT_EQ(result, i % 3 == 1 ? "failed " + std::to_string(i) : "");
            });
        EXPECT_EQ(ends.size(), kCount);
        if (jobs > 1) {
            EXPECT_EQ(ends.back(), 0u);
        }
        EXPECT_EQ(reported, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
    }
}

TEST(RunJobs, RunsNothingForNoFiles)
{
    int calls = 0;
    RunJobs(
        0, 4,
        [&](std::size_t) {
            ++calls;
            return std::string();
        },
        [&](std::size_t, const std::string &) { ++calls; });
    EXPECT_EQ(calls, 0);
}

} // namespace
