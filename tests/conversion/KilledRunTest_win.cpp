// A run ended from outside (TerminateProcess) at each step of its load, its rewrite and its
// save, the replacement itself included: the file holds exactly its old bytes or the whole
// converted text, and nothing stands beside it. The child stops at the step and says so; the
// test ends it only then, so each case ends the run at the same point every time.
#include "KilledRunContent.h"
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

// The child program beside this test's own.
std::wstring ChildPath()
{
    wchar_t own[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"vb_convert_child.exe";
}

// One run of the conversion in a child process that stops at step.
class ConvertChild
{
public:
    ConvertChild(const std::string &step, const std::string &file)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
            return;
        ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        output_ = readEnd;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = writeEnd;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command =
            L"\"" + ChildPath() + L"\" " + std::wstring(step.begin(), step.end()) + L" \"" + WidePath(file) + L"\"";
        PROCESS_INFORMATION started{};
        if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &started)) {
            process_ = started.hProcess;
            ::CloseHandle(started.hThread);
        }
        ::CloseHandle(writeEnd);
    }
    ~ConvertChild()
    {
        End();
        if (output_)
            ::CloseHandle(output_);
    }
    ConvertChild(const ConvertChild &) = delete;
    ConvertChild &operator=(const ConvertChild &) = delete;

    bool Started() const { return process_ != nullptr; }

    // The first line the child says: the step it stopped at, or "done"; empty where it ended
    // without a word.
    std::string Told()
    {
        std::string line;
        char c;
        DWORD got = 0;
        while (::ReadFile(output_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
            line += c;
        return line;
    }

    // Ends the child as a kill does, and waits until the system has closed what it held.
    void End()
    {
        if (!process_)
            return;
        ::TerminateProcess(process_, 9);
        ::WaitForSingleObject(process_, INFINITE);
        ::CloseHandle(process_);
        process_ = nullptr;
    }

private:
    HANDLE process_ = nullptr;
    HANDLE output_ = nullptr;
};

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
                ConvertChild child(c.step, name);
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
