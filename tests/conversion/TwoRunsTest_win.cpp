// Two runs at once on one file, each in a process of its own: one converts it, the other
// fails with the open or the create message, and the file is converted once. The first run
// stops while it holds the file (reading it, or with its new file about to go to disk); the
// second goes meanwhile, and stops where it holds the file again after a failed save (it
// reads its text back); then the first goes on, then the second.
#include "KilledRunContent.h"
#include "StoppedChild_win.h"
#include "TempDir.h"
#include "Win32TestFile.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

constexpr int kRows = 20000;

// A pipe whose one end a child inherits; this process's end is not inherited.
class Pipe
{
public:
    explicit Pipe(bool childReads)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        ::CreatePipe(&read_, &write_, &inherited, 0);
        ::SetHandleInformation(childReads ? write_ : read_, HANDLE_FLAG_INHERIT, 0);
        child_ = childReads ? read_ : write_;
    }
    ~Pipe()
    {
        ::CloseHandle(read_);
        ::CloseHandle(write_);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;

    HANDLE ChildEnd() const { return child_; }
    // Closes the child's end here, once the child has its own.
    void Handed()
    {
        ::CloseHandle(child_);
        (child_ == read_ ? read_ : write_) = nullptr;
    }
    void WriteLine() const
    {
        DWORD written = 0;
        ::WriteFile(write_, "\n", 1, &written, nullptr);
    }
    // Everything until the writer's end closes.
    std::string ReadAll() const
    {
        std::string all;
        char buffer[512];
        DWORD got = 0;
        while (::ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0)
            all.append(buffer, got);
        return all;
    }

private:
    HANDLE read_ = nullptr, write_ = nullptr, child_ = nullptr;
};

// One run of the conversion in a child that pauses at step, with its standard input and
// error through pipes.
class ChildRun
{
public:
    ChildRun(const std::string &step, const std::string &file)
        : child_({.program = L"vb_convert_child.exe",
                  .arguments = std::wstring(step.begin(), step.end()) + L" \"" + WidePath(file) + L"\"",
                  .input = input_.ChildEnd(),
                  .output = nullptr,
                  .saysOnError = false,
                  .environment = {},
                  .error = error_.ChildEnd()})
    {
        input_.Handed();
        error_.Handed();
    }

    bool Started() const { return child_.Started(); }
    std::string Told() { return child_.Told(); }
    void GoOn() const { input_.WriteLine(); }
    // The run's exit status, then what it said on its standard error.
    DWORD Status() { return child_.Status(); }
    std::string Error() const { return error_.ReadAll(); }

private:
    Pipe input_{true};
    Pipe error_{false};
    StoppedChild child_;
};

bool StartsWith(const std::string &text, const std::string &start)
{
    return text.rfind(start, 0) == 0;
}

TEST(TwoRuns, ConvertAFileOnce)
{
    const std::string old = KilledRunOldContent(kRows);
    const std::string converted = KilledRunNewContent(kRows);
    for (const char *firstStop : {"loop", "flush"}) {
        SCOPED_TRACE(firstStop);
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, old);
        ChildRun first(std::string(firstStop) + "+", name);
        ASSERT_TRUE(first.Started());
        ASSERT_EQ(first.Told(), firstStop);
        ChildRun second("reopen+", name);
        ASSERT_TRUE(second.Started());
        // Done, ended by a failure (nothing said), or paused with the file open again.
        const std::string secondTold = second.Told();
        first.GoOn();
        const std::string firstTold = first.Told();
        if (secondTold == "reopen") {
            second.GoOn();
            second.Told();
        }
        const DWORD firstStatus = first.Status(), secondStatus = second.Status();
        const std::string firstError = first.Error(), secondError = second.Error();
        EXPECT_TRUE((firstStatus == 0) != (secondStatus == 0))
            << "first " << firstTold << " " << firstStatus << " " << firstError << "; second " << secondTold << " "
            << secondStatus << " " << secondError;
        const std::string &loser = firstStatus == 0 ? secondError : firstError;
        EXPECT_TRUE(StartsWith(loser, "Cannot open file") || StartsWith(loser, "Cannot create file")) << loser;
        const std::string after = ReadBytes(name);
        EXPECT_TRUE(after == converted) << after.size() << " bytes, old " << old.size() << ", new " << converted.size();
        EXPECT_EQ(ListFolder(dir.path()), "records.csv");
    }
}

} // namespace
