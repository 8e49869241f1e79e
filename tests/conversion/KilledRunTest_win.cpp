// A run ended from outside (TerminateProcess) at each step of its load, its rewrite and its
// save, the replacement itself included: the file holds exactly its old bytes or the whole
// converted text, and nothing stands beside it. The child stops at the step and says so; the
// test ends it only then, so each case ends the run at the same point every time.
#include "KilledRunContent.h"
#include "StoppedChild_win.h"
#include "TempDir.h"
#include "Win32TestFile.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

constexpr int kRows = 200000;

std::string OldContent()
{
    return KilledRunOldContent(kRows);
}

std::string NewContent()
{
    return KilledRunNewContent(kRows);
}

// One run of the conversion in a child process that stops at step.
StoppedChild::Start ConvertChild(const std::string &step, const std::string &file)
{
    return {.program = L"vb_convert_child.exe",
            .arguments = std::wstring(step.begin(), step.end()) + L" \"" + WidePath(file) + L"\"",
            .input = nullptr,
            .output = nullptr,
            .saysOnError = false,
            .environment = {}};
}

TEST(KilledRun, LeavesTheOldOrTheWholeNewContentAndNothingBeside)
{
    const std::string old = OldContent();
    const std::string converted = NewContent();
    const struct
    {
        const char *step;
        bool converted;
    } cases[] = {
        {"load", false}, {"loop", false}, {"save", false}, {"replace", false}, {"replaced", true}, {"none", true},
    };
    // A name of 250 characters is saved by rename as a short one is: a kill at the replace
    // finds it untouched, where an in-place save would have run on to the end.
    for (const std::string &file : {std::string("records.csv"), std::string(246, 'r') + ".csv"}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.step) + " " + std::to_string(file.size()));
            TempDir dir;
            const std::string name = dir.file(file);
            WriteBytes(name, old);
            {
                StoppedChild child(ConvertChild(c.step, name));
                ASSERT_TRUE(child.Started());
                EXPECT_EQ(child.Told(), std::string(c.step) == "none" ? "done" : c.step);
                child.End();
            }
            const std::string after = ReadBytes(name);
            EXPECT_TRUE(after == (c.converted ? converted : old))
                << after.size() << " bytes, old " << old.size() << ", new " << converted.size();
            EXPECT_EQ(ListFolder(dir.path()), file);
        }
    }
}

} // namespace
