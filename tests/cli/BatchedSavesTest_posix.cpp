// Saves committed in batches: the job runner's order of the lines, and the command line over
// many files killed at each step of the commit of its batch: every file holds its old bytes or
// the whole converted text, and nothing stands beside them.
#include "FileJobs.h"
#include "FileRun.h"
#include "FileSystemFolder.h"
#include "KilledRunContent.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Saves handed over written wait for their batch; each file takes its new content once its
// batch is committed, a failure of the commit gives its file's line, and the lines keep the
// order of the arguments.
TEST(RunJobs, CommitsTheSavesInBatchesAndReportsInOrder)
{
    for (const unsigned jobs : {1u, 2u}) {
        SCOPED_TRACE(jobs);
        constexpr std::size_t kCount = 7;
        const TempDir dir;
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < kCount; ++i) {
            paths.push_back(dir.file(std::to_string(i) + ".csv"));
            WriteBytes(paths.back(), "old " + std::to_string(i));
        }
        SaveBatch batch(paths);
        const SaveBatching batching{&batch, 3, std::uint64_t(-1), FailureLine};
        std::vector<std::size_t> reported;
        RunJobs(
            kCount, jobs,
            [&](std::size_t i) {
                JobResult result;
                result.save = std::make_unique<SafeFileWriter>(paths[i]);
                result.save->Write("new " + std::to_string(i));
                // Another program writes to every third file before its save is committed.
                if (i % 3 == 1)
                    WriteBytes(paths[i], "other " + std::to_string(i));
                return result;
            },
            [&](std::size_t i, const std::string &line) {
                reported.push_back(i);
                if (i % 3 == 1)
                    EXPECT_NE(line.find("changed by another program"), std::string::npos) << line;
                else
                    EXPECT_EQ(line, "");
            },
            batching);
        EXPECT_EQ(reported, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
        for (std::size_t i = 0; i < kCount; ++i)
            EXPECT_EQ(ReadBytes(paths[i]), (i % 3 == 1 ? "other " : "new ") + std::to_string(i));
    }
}

// A folder of files under a hard limit of 1024 descriptors, whose first flush takes as long
// as the other runs want: the saves that wait meanwhile stay within the descriptors, and every
// file converts.
TEST(BatchedSaves, ASlowFlushKeepsTheWaitingSavesWithinTheDescriptors)
{
    constexpr rlim_t kLimit = 1024;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_max < kLimit)
        GTEST_SKIP() << "fewer than " << kLimit << " descriptors to be had; skipped";
    const std::string input = "Date,Open,High,Low,Close,Volume\r\n2020-01-10,1,2,3,4,5\r\n";
    const std::string converted = "2020.01.10,00:00,1,2,3,4\r\n";
    // More than a batch would hold if the saves waiting beside a commit were not counted.
    constexpr int kCount = 300;
    const TempDir dir;
    std::vector<std::string> arguments = {"-c", "ulimit -n " + std::to_string(kLimit) + " && exec \"$0\" \"$@\"",
                                          VB_CLI_PROGRAM, "--jobs", "2"};
    std::vector<std::string> names;
    for (int i = 0; i < kCount; ++i) {
        names.push_back(dir.file(std::to_string(i).append(".csv")));
        WriteBytes(names.back(), input);
        arguments.push_back(names.back());
    }
    ProgramSetup setup;
    setup.environment = {"LD_PRELOAD=" VB_KILL_AT_BATCH_STEP, "ASAN_OPTIONS=verify_asan_link_order=0",
                         "VB_HOLD_FLUSH_FOR=16"};
    const ProgramResult result = RunProgram("/bin/sh", arguments, setup);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    for (const std::string &name : names)
        EXPECT_TRUE(ReadBytes(name) == converted) << name;
}

constexpr int kFiles = 6;
constexpr int kRows = 2000;

struct BatchStep
{
    const char *name;
    std::string setting; // VB_KILL_AT, or "" to let the run end
    bool failFlush;      // the file system's flush fails
    int converted;       // how many files end converted
};

void PrintTo(const BatchStep &step, std::ostream *out)
{
    *out << step.name;
}

class KilledBatch : public ::testing::TestWithParam<BatchStep>
{};

TEST_P(KilledBatch, LeavesEachFileOldOrWholeNewAndNothingBeside)
{
    const BatchStep step = GetParam();
    const FileSystemFolder folder(FileSystemFolder::Type::Ext4);
    if (!folder.ready())
        GTEST_SKIP() << folder.whyNot() << "; skipped";
    const std::string old = KilledRunOldContent(kRows);
    const std::string converted = KilledRunNewContent(kRows);
    std::vector<std::string> arguments = {"--jobs", "2"};
    std::string names;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = std::to_string(i) + ".csv";
        WriteBytes(folder.file(name), old);
        arguments.push_back(folder.file(name));
        names += (names.empty() ? "" : " ") + name;
    }
    ProgramSetup setup;
    // Preloaded before the sanitizers' runtime, which would refuse to start otherwise.
    setup.environment = {"LD_PRELOAD=" VB_KILL_AT_BATCH_STEP, "ASAN_OPTIONS=verify_asan_link_order=0"};
    if (!step.setting.empty())
        setup.environment.push_back("VB_KILL_AT=" + step.setting);
    if (step.failFlush)
        setup.environment.emplace_back("VB_FAIL_SYNCFS=1");

    const ProgramResult result = RunProgram(VB_CLI_PROGRAM, arguments, setup);

    EXPECT_EQ(result.status, step.setting.empty() ? 0 : 128 + 9) << result.err;
    int whole = 0;
    for (int i = 0; i < kFiles; ++i) {
        const std::string content = ReadBytes(folder.file(std::to_string(i) + ".csv"));
        EXPECT_TRUE(content == old || content == converted) << i << ".csv is neither its old nor its new content";
        whole += content == converted ? 1 : 0;
    }
    EXPECT_EQ(whole, step.converted);
    EXPECT_EQ(ListFolder(folder.path()), names);
}

INSTANTIATE_TEST_SUITE_P(, KilledBatch,
                         ::testing::Values(BatchStep{"BeforeTheFlush", "flush", false, 0},
                                           BatchStep{"BetweenTheFlushAndTheNames", "flushed", false, 0},
                                           BatchStep{"HalfwayThroughTheNames", "name:4", false, 3},
                                           BatchStep{"FlushRefusedEachFileFlushedOnItsOwn", "", true, kFiles}),
                         [](const ::testing::TestParamInfo<BatchStep> &tested) { return tested.param.name; });

} // namespace
