// The command line over many files, killed at each step of the commit of its batch of saves:
// every file holds its old bytes or the whole converted text, and nothing stands beside them.
#include "FileSystemFolder.h"
#include "KilledRunContent.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
