// The command line's filter mode in a process of its own that stops for good at a chosen
// step, for tests that end it there (TerminateProcess). Says the step and a newline on
// standard error when it is reached.
//
//   vb_filter_child STEP
//
// STEP: "input" (the first piece of standard input is in the run's temporary file, the next
// is asked for), "convert" (standard input has ended and the conversion writes its first
// piece of the new content), "output" (the converted text is about to go to standard
// output), or "none" (the run goes to its end). The steps are found where the program calls the system: the
// child puts its own functions in its import table in place of the system's.
#include "CliMain.h"
#include "ImportIntercept_win.h"

#include <string>
#include <windows.h>

namespace {

std::string g_stopAt;
HANDLE g_input = nullptr;
HANDLE g_output = nullptr;
int g_inputReads = 0;
bool g_inputEnded = false;
decltype(&::ReadFile) g_readFile;
decltype(&::WriteFile) g_writeFile;

void StopAt(const char *step)
{
    if (g_stopAt != step)
        return;
    const std::string line = std::string(step) + "\n";
    DWORD written = 0;
    g_writeFile(::GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    for (;;)
        ::Sleep(INFINITE);
}

BOOL WINAPI InterceptedReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (file == g_input && ++g_inputReads == 2)
        StopAt("input");
    const BOOL done = g_readFile(file, buffer, count, got, overlapped);
    if (file == g_input && (!done || *got == 0))
        g_inputEnded = true;
    return done;
}

BOOL WINAPI InterceptedWriteFile(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (file == g_output)
        StopAt("output");
    else if (g_inputEnded && file != ::GetStdHandle(STD_ERROR_HANDLE))
        StopAt("convert");
    return g_writeFile(file, bytes, count, written, overlapped);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    const std::wstring step = argv[1];
    g_stopAt.assign(step.begin(), step.end());
    g_input = ::GetStdHandle(STD_INPUT_HANDLE);
    g_output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    g_readFile = Intercept("ReadFile", &InterceptedReadFile);
    g_writeFile = Intercept("WriteFile", &InterceptedWriteFile);
    return RunCli({});
}
