/*
 * Starts a child with one of its output streams on a pipe, reads lines from that pipe, and either
 * kills the child or waits for its exit. The process handle doubles as the state: null means never
 * started, already ended or already waited for.
 */
#include "StoppedChild_win.h"

namespace {

std::wstring BesideThisProgram(const std::wstring &name)
{
    wchar_t own[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
    const std::wstring path(own, length);
    // With this program at C:\t\tests.exe, the name child.exe gives C:\t\child.exe.
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

} // namespace

StoppedChild::StoppedChild(const Start &start)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
        return;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // Only the write end is inherited. This process closes its own copy after the start, so that
    // Told sees the end once the child is gone.
    told_ = readEnd;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = start.input ? start.input : ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput =
        start.saysOnError ? (start.output ? start.output : ::GetStdHandle(STD_OUTPUT_HANDLE)) : writeEnd;
    startup.hStdError = start.saysOnError ? writeEnd : (start.error ? start.error : ::GetStdHandle(STD_ERROR_HANDLE));
    // CreateProcessW may write into the command line, hence a string of its own; the quotes keep a
    // path with spaces whole.
    std::wstring command = L"\"" + BesideThisProgram(start.program) + L"\" " + start.arguments;
    std::wstring environment = start.environment;
    PROCESS_INFORMATION started{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                         environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                         environment.empty() ? nullptr : environment.data(), nullptr, &startup, &started)) {
        process_ = started.hProcess;
        ::CloseHandle(started.hThread);
    }
    ::CloseHandle(writeEnd);
}

StoppedChild::~StoppedChild()
{
    End();
    if (told_)
        ::CloseHandle(told_);
}

std::string StoppedChild::Told()
{
    std::string line;
    char c;
    DWORD got = 0;
    // One byte at a time, so that nothing after the newline is taken from a later call.
    while (::ReadFile(told_, &c, 1, &got, nullptr) && got == 1 && c != '\n')
        line += c;
    return line;
}

void StoppedChild::End()
{
    if (!process_)
        return;
    ::TerminateProcess(process_, 9);
    ::WaitForSingleObject(process_, INFINITE);
    ::CloseHandle(process_);
    process_ = nullptr;
}

DWORD StoppedChild::Status()
{
    DWORD status = 0;
    ::WaitForSingleObject(process_, INFINITE);
    ::GetExitCodeProcess(process_, &status);
    ::CloseHandle(process_);
    // The handle is spent: End then does nothing, and Started turns false.
    process_ = nullptr;
    return status;
}
