#include "InterruptCleanup.h"

#include <atomic>
#include <windows.h>

namespace {

std::atomic<bool> g_interrupted{false};
// The thread that runs the conversion, to wake it from a read or write that waits.
HANDLE g_runThread = nullptr;

// The console calls this on a thread of its own.
BOOL WINAPI StopTheRun(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    g_interrupted = true;
    if (g_runThread)
        ::CancelSynchronousIo(g_runThread);
    return TRUE;
}

} // namespace

InterruptCleanup::InterruptCleanup(const std::string &, const std::string &)
{
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &g_runThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    ::SetConsoleCtrlHandler(StopTheRun, TRUE);
}

InterruptCleanup::~InterruptCleanup()
{
    ::SetConsoleCtrlHandler(StopTheRun, FALSE);
    if (g_runThread)
        ::CloseHandle(g_runThread);
    g_runThread = nullptr;
}

bool InterruptArrived()
{
    return g_interrupted;
}

void StopIfInterrupted()
{
    if (g_interrupted)
        throw Interrupted();
}

int InterruptedStatus()
{
    // What the system's own handler ends a program with: STATUS_CONTROL_C_EXIT.
    return static_cast<int>(0xC000013AL);
}
