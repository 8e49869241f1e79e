// A filter run ended from outside (TerminateProcess) while standard input comes in, or while
// the converted text goes out to a reader that takes its time, leaves nothing in the
// temporary folder: the child has its own (TEMP and TMP), stops at the step and says so, and
// the test ends it only then.
#include "KilledRunContent.h"
#include "StoppedChild_win.h"
#include "TempDir.h"
#include "Win32Handle.h"
#include "Win32TestFile.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <windows.h>

namespace {

// This process's environment with TEMP and TMP naming folder.
std::wstring EnvironmentWithTemp(const std::wstring &folder)
{
    std::wstring block;
    wchar_t *const all = ::GetEnvironmentStringsW();
    for (const wchar_t *entry = all; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        if (_wcsnicmp(entry, L"TEMP=", 5) == 0 || _wcsnicmp(entry, L"TMP=", 4) == 0)
            continue;
        block += entry;
        block += L'\0';
    }
    ::FreeEnvironmentStringsW(all);
    for (const wchar_t *name : {L"TEMP=", L"TMP="}) {
        block += name + folder;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// A file opened for a child to inherit, closed here once the child has its own.
Win32Handle InheritedFile(const std::string &path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return Win32Handle(::CreateFileW(WidePath(path).c_str(), access, FILE_SHARE_READ, &inherited, disposition,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The filter run in a child process that reads input, writes output, has temp for its
// temporary folder and stops at step.
StoppedChild FilterChild(const std::string &step, const std::string &input, const std::string &output,
                         const std::string &temp)
{
    const Win32Handle in = InheritedFile(input, GENERIC_READ, OPEN_EXISTING);
    const Win32Handle out = InheritedFile(output, GENERIC_WRITE, CREATE_ALWAYS);
    return StoppedChild({.program = L"vb_filter_child.exe",
                         .arguments = std::wstring(step.begin(), step.end()),
                         .input = in.get(),
                         .output = out.get(),
                         .saysOnError = true,
                         .environment = EnvironmentWithTemp(WidePath(temp))});
}

TEST(KilledFilterRun, LeavesNothingInTheTemporaryFolder)
{
    // Big enough to take several pieces of standard input.
    const std::string input = KilledRunOldContent(100000);
    const std::string converted = KilledRunNewContent(100000);
    for (const char *step : {"input", "convert", "output"}) {
        SCOPED_TRACE(step);
        TempDir dir, temp;
        WriteBytes(dir.file("in.csv"), input);
        StoppedChild child = FilterChild(step, dir.file("in.csv"), dir.file("out.csv"), temp.path());
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Told(), step);
        child.End();
        EXPECT_EQ(ListFolder(temp.path()), "");
    }
    // A run that ends on its own writes the text and leaves nothing either.
    TempDir dir, temp;
    WriteBytes(dir.file("in.csv"), input);
    StoppedChild child = FilterChild("none", dir.file("in.csv"), dir.file("out.csv"), temp.path());
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Told(), "");
    EXPECT_EQ(child.Status(), 0u);
    EXPECT_TRUE(ReadBytes(dir.file("out.csv")) == converted);
    EXPECT_EQ(ListFolder(temp.path()), "");
}

} // namespace
