// A run killed (SIGKILL) at random moments of its load, its line loop and its save: the file
// holds exactly its old bytes or the whole converted text, and where the file system makes
// unnamed files nothing new stands beside it. The named file that stands in elsewhere may be
// left behind by a kill; there only the file's bytes are checked.
#include "FileSystemFolder.h"
#include "KilledRunContent.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

#ifdef VB_SANITIZED
constexpr int kRows = 150000;
#else
constexpr int kRows = 400000;
#endif
constexpr int kKills = 40;

const char *const kStages[] = {"load", "loop", "save", "done"};

std::string OldContent()
{
    return KilledRunOldContent(kRows);
}

std::string NewContent()
{
    return KilledRunNewContent(kRows);
}

// One run of the conversion in a child process, which tells on standard output which stage
// it has reached.
class ConvertChild
{
public:
    ConvertChild(const std::string &file, bool unnamedFiles)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        std::vector<std::string> arguments = {VB_CONVERT_CHILD};
        if (!unnamedFiles)
            arguments.emplace_back("--no-unnamed-files");
        arguments.push_back(file);
        std::vector<char *> argv;
        for (std::string &argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        started_ = Clock::now();
        pid_t child = -1;
        const int failed = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        output_ = ends[0];
        if (failed != 0 || child <= 0)
            throw std::runtime_error("cannot start " + arguments[0]);
        pid_ = child;
    }
    ~ConvertChild()
    {
        ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ConvertChild(const ConvertChild &) = delete;
    ConvertChild &operator=(const ConvertChild &) = delete;

    // Reads the stages to the end of the run, with the moments they began.
    std::vector<std::pair<std::string, double>> Follow()
    {
        std::vector<std::pair<std::string, double>> stages;
        std::string line;
        char c;
        while (::read(output_, &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            stages.emplace_back(line, Seconds(Clock::now() - started_).count());
            line.clear();
        }
        ended_ = Wait();
        return stages;
    }

    // Kills the run at `at` seconds after its start and returns the last stage it reached.
    std::string KillAt(double at)
    {
        std::this_thread::sleep_until(started_ + std::chrono::duration_cast<Clock::duration>(Seconds(at)));
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        const int status = Wait();
        std::string stage = "load";
        std::string told;
        char buffer[256];
        for (ssize_t got; (got = ::read(output_, buffer, sizeof buffer)) > 0;)
            told.append(buffer, static_cast<std::size_t>(got));
        for (const char *name : kStages)
            if (told.find(std::string(name) + "\n") != std::string::npos)
                stage = name;
        if (WIFEXITED(status) && stage != "done")
            return "failed with status " + std::to_string(WEXITSTATUS(status));
        return stage;
    }

    int ended() const { return ended_; }

private:
    int Wait()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    int ended_ = 0;
    Clock::time_point started_;
};

struct KillCase
{
    FileSystemFolder::Type type;
    bool unnamedFiles;
};

void PrintTo(const KillCase &c, std::ostream *out)
{
    *out << TypeName(c.type) << (c.unnamedFiles ? ", unnamed file" : ", named file");
}

class KilledRun : public ::testing::TestWithParam<KillCase>
{};

TEST_P(KilledRun, LeavesTheOldOrTheWholeNewContent)
{
    const KillCase c = GetParam();
    const FileSystemFolder folder(c.type);
    if (!folder.ready())
        GTEST_SKIP() << folder.whyNot() << "; skipped";
    const std::string name = folder.file("records.csv");
    const std::string old = OldContent();
    const std::string converted = NewContent();

    // Uncut runs show when each stage begins here; the middle of three, since the first
    // run on a fresh file often differs.
    std::vector<double> starts[3];
    for (int run = 0; run < 3; ++run) {
        WriteBytes(name, old);
        ConvertChild child(name, c.unnamedFiles);
        for (const auto &[stage, at] : child.Follow())
            starts[stage == "loop" ? 0 : stage == "save" ? 1 : 2].push_back(at);
        ASSERT_TRUE(WIFEXITED(child.ended()) && WEXITSTATUS(child.ended()) == 0);
        ASSERT_TRUE(ReadBytes(name) == converted) << "an uncut run does not convert the file";
        ASSERT_EQ(ListFolder(folder.path()), "records.csv");
    }
    double bounds[4] = {0, 0, 0, 0};
    for (int stage = 0; stage < 3; ++stage) {
        ASSERT_EQ(starts[stage].size(), 3u);
        std::sort(starts[stage].begin(), starts[stage].end());
        bounds[stage + 1] = starts[stage][1];
    }
    ASSERT_TRUE(bounds[1] > 0 && bounds[2] >= bounds[1] && bounds[3] >= bounds[2]);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::map<std::string, int> reached;
    int oldKept = 0, newWhole = 0, leftBeside = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // Each stage gets its share of the kills, at moments spread over it; the save,
        // where the file changes, a double share.
        const int stage = std::min(kill % 4, 2);
        const double at = std::uniform_real_distribution<double>(bounds[stage], bounds[stage + 1])(random);
        WriteBytes(name, old);
        std::string reachedStage;
        {
            ConvertChild run(name, c.unnamedFiles);
            reachedStage = run.KillAt(at);
        }
        ++reached[reachedStage];
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + std::to_string(at) + " s, in stage " + reachedStage
                     + ", seed " + std::to_string(seed));
        ASSERT_EQ(reachedStage.find("failed"), std::string::npos);
        const std::string after = ReadBytes(name);
        ASSERT_TRUE(after == old || after == converted)
            << "the file is torn: " << after.size() << " bytes, old " << old.size() << ", new " << converted.size();
        (after == old ? oldKept : newWhole) += 1;

        std::vector<std::string> beside;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename() != "records.csv")
                beside.push_back(entry.path().string());
        if (c.unnamedFiles && !beside.empty()) {
            // Only a kill between naming the finished file and the old file's removal (a few
            // calls) can leave a name: the new content before the exchange of the two names,
            // the old one after it.
            ASSERT_EQ(beside.size(), 1u) << ListFolder(folder.path());
            EXPECT_TRUE(ReadBytes(beside[0]) == (after == old ? converted : old))
                << "left beside the file: " << beside[0];
        }
        leftBeside += beside.empty() ? 0 : 1;
        for (const std::string &leftOver : beside)
            std::filesystem::remove(leftOver);
    }

    std::printf("%s, %s: stages began at %.3f (loop), %.3f (save), %.3f s (done); seed %u\n", TypeName(c.type),
                c.unnamedFiles ? "unnamed file" : "named file", bounds[1], bounds[2], bounds[3], seed);
    std::printf("  %d kills, ended in", kKills);
    for (const char *stage : kStages)
        std::printf(" %s: %d,", stage, reached[stage]);
    std::printf(" old bytes kept: %d, whole new bytes: %d, a file left beside it: %d\n", oldKept, newWhole, leftBeside);
}

INSTANTIATE_TEST_SUITE_P(
    , KilledRun,
    ::testing::Values(KillCase{FileSystemFolder::Type::Ext4, true}, KillCase{FileSystemFolder::Type::Ext4, false},
                      KillCase{FileSystemFolder::Type::Tmpfs, true}, KillCase{FileSystemFolder::Type::Tmpfs, false}),
    [](const ::testing::TestParamInfo<KillCase> &tested) {
        return std::string(TypeName(tested.param.type)) + (tested.param.unnamedFiles ? "_UnnamedFile" : "_NamedFile");
    });

} // namespace
