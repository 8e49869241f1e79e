// Two runs at once on one file, each in a process of its own: one converts it, the other
// fails with the open or the create message, and the file is converted once. The first run
// stops while it holds the file (reading it, or with its new file about to go to disk); the
// second goes meanwhile, and stops where it holds the file again after a failed save (it
// reads its text back); then the first goes on, then the second.
#include "Exception.h"
#include "FileReader.h"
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

// A child beside the tests' program, with its standard input and error through pipes: one
// run of the conversion that pauses at step, or another program that says where it waits.
class ChildRun
{
public:
    ChildRun(const std::string &step, const std::string &file)
        : ChildRun(L"vb_convert_child.exe", std::wstring(step.begin(), step.end()) + L" \"" + WidePath(file) + L"\"")
    {}
    ChildRun(const wchar_t *program, const std::wstring &arguments)
        : child_({.program = program,
                  .arguments = arguments,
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

// A run holds its marks until it ends, past the moment its file goes: replaced by its new
// file, or deleted. Another file's index may then be the one the gone file had (an inode
// number, under Wine, is taken again at once). A file is refused only while the name the
// run opened still reaches it: here the same file under a second name.
TEST(TwoRuns, AMarkHoldsTheFileOnlyWhileTheRunsNameReachesIt)
{
    struct Case
    {
        const char *what;
        void (*act)(const std::string &runs);
        bool refused;
    };
    const Case cases[] = {
        {"the run's name reaches the file", [](const std::string &) {}, true},
        {"the run's name is deleted",
         [](const std::string &runs) { ASSERT_TRUE(::DeleteFileW(WidePath(runs).c_str())); }, false},
        {"another file took the run's name",
         [](const std::string &runs) {
             WriteBytes(runs + ".new", "h\r\n");
             ASSERT_TRUE(
                 ::MoveFileExW(WidePath(runs + ".new").c_str(), WidePath(runs).c_str(), MOVEFILE_REPLACE_EXISTING));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string runs = dir.file("records.csv"), other = dir.file("other.csv");
        WriteBytes(runs, KilledRunOldContent(10));
        ASSERT_TRUE(::CreateHardLinkW(WidePath(other).c_str(), WidePath(runs).c_str(), nullptr));
        ChildRun holder(L"vb_mark_child.exe", L"\"" + WidePath(runs) + L"\"");
        ASSERT_TRUE(holder.Started());
        ASSERT_EQ(holder.Told(), "held");
        c.act(runs);
        std::string error;
        try {
            const FileReader reader(other);
        } catch (const Exception &refused) {
            error = refused.what();
        }
        EXPECT_EQ(!error.empty(), c.refused) << error;
        if (c.refused) {
            EXPECT_TRUE(StartsWith(error, "Cannot open file")) << error;
        }
        holder.GoOn();
        EXPECT_EQ(holder.Status(), 0u);
    }
}

} // namespace
