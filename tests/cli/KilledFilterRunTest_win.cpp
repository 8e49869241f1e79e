// A filter run ended from outside (TerminateProcess) while standard input comes in, or while
// the converted text goes out to a reader that takes its time, leaves nothing in the
// temporary folder: the child has its own (TEMP and TMP), stops at the step and says so, and
// the test ends it only then.
#include "KilledRunContent.h"
#include "TempDir.h"
#include "Win32TestFile.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <windows.h>

namespace {

std::wstring ChildPath()
{
    wchar_t own[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    return path.substr(0, path.find_last_of(L'\\') + 1) + L"vb_filter_child.exe";
}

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

// The filter run in a child process that reads input, writes output and stops at step.
class FilterChild
{
public:
    FilterChild(const std::string &step, const std::string &input, const std::string &output, const std::string &temp)
    {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE readEnd = nullptr, writeEnd = nullptr;
        if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
            return;
        ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        told_ = readEnd;
        const HANDLE in = ::CreateFileW(WidePath(input).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const HANDLE out = ::CreateFileW(WidePath(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = writeEnd;
        std::wstring command = L"\"" + ChildPath() + L"\" " + std::wstring(step.begin(), step.end());
        std::wstring environment = EnvironmentWithTemp(WidePath(temp));
        PROCESS_INFORMATION started{};
        if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE
            && ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                environment.data(), nullptr, &startup, &started)) {
            process_ = started.hProcess;
            ::CloseHandle(started.hThread);
        }
        for (const HANDLE handle : {in, out, writeEnd})
            if (handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(handle);
    }
    ~FilterChild()
    {
        End();
        if (told_)
            ::CloseHandle(told_);
    }
    FilterChild(const FilterChild &) = delete;
    FilterChild &operator=(const FilterChild &) = delete;

    bool Started() const { return process_ != nullptr; }

    // What the child says on standard error, up to its first newline or its end.
    std::string Told()
    {
        std::string line;
        char c;
        DWORD got = 0;
        while (::ReadFile(told_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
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

    // The exit status of a child that ended on its own.
    DWORD Status()
    {
        DWORD status = 0;
        ::WaitForSingleObject(process_, INFINITE);
        ::GetExitCodeProcess(process_, &status);
        ::CloseHandle(process_);
        process_ = nullptr;
        return status;
    }

private:
    HANDLE process_ = nullptr;
    HANDLE told_ = nullptr;
};

TEST(KilledFilterRun, LeavesNothingInTheTemporaryFolder)
{
    // Big enough to take several pieces of standard input.
    const std::string input = KilledRunOldContent(100000);
    const std::string converted = KilledRunNewContent(100000);
    for (const char *step : {"input", "output"}) {
        SCOPED_TRACE(step);
        TempDir dir, temp;
        WriteBytes(dir.file("in.csv"), input);
        FilterChild child(step, dir.file("in.csv"), dir.file("out.csv"), temp.path());
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Told(), step);
        child.End();
        EXPECT_EQ(ListFolder(temp.path()), "");
    }
    // A run that ends on its own writes the text and leaves nothing either.
    TempDir dir, temp;
    WriteBytes(dir.file("in.csv"), input);
    FilterChild child("none", dir.file("in.csv"), dir.file("out.csv"), temp.path());
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Told(), "");
    EXPECT_EQ(child.Status(), 0u);
    EXPECT_TRUE(ReadBytes(dir.file("out.csv")) == converted);
    EXPECT_EQ(ListFolder(temp.path()), "");
}

} // namespace
