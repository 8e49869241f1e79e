// Converts one file and stops for good at a chosen step of the run, for tests that end the
// process there (TerminateProcess). Writes the step's name and a newline to standard output
// when it is reached, and "done" when the file is saved.
//
//   vb_convert_child STEP FILE
//
// STEP: "load" (the file is being counted), "loop" (half its lines are rewritten), "save"
// (all of them are, nothing is saved yet), "replace" (the new file is complete, flushed and
// still marked for deletion, the target not yet touched), "replaced" (the new file has taken
// the target's name), "reopen" (the file is opened for reading a second time, as a failed
// save reads its text again), or "none". The last three are found where the run calls the
// system: the child puts its own functions in its import table in place of the system's. At
// "flush" (the new file is about to go to disk), and at any step written with a "+" after it
// ("loop+"), the child does not stop for good: it says the step, waits for a line on its
// standard input, and goes on, so that a test can act on the file at that moment; it then
// ends as "none" does, or says the error and exits 1. So do "write" and "written" (before
// and after the first write to FILE itself, as a save in place makes it) and "read" (the
// first read of FILE past its first mebibyte).
#include "ChildSteps_win.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "GaugeValue.h"
#include "ImportIntercept_win.h"
#include "LineList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <windows.h>

namespace {

std::string g_stopAt;

// Tells the step and waits there: for a line on standard input where the step was asked for
// with a "+" after it, or is "flush", and then goes on, never to stop there again; else for
// the end the test brings.
void StopAt(const char *step)
{
    static bool passed = false;
    const bool pause = g_stopAt == std::string(step) + "+" || (g_stopAt == step && g_stopAt == "flush");
    if ((!pause && g_stopAt != step) || passed)
        return;
    passed = pause;
    Say(step);
    if (!pause) {
        for (;;)
            ::Sleep(INFINITE);
    }
    WaitForLine();
}

// Tells the step and waits for a line on standard input before going on.
void PauseAt(const char *step)
{
    if (g_stopAt != step)
        return;
    Say(step);
    WaitForLine();
}

decltype(&::SetFileInformationByHandle) g_setFileInformation;
decltype(&::MoveFileExW) g_moveFile;
decltype(&::FlushFileBuffers) g_flushFile;
decltype(&::WriteFile) g_writeFile;
decltype(&::ReadFile) g_readFile;
decltype(&::CreateFileW) g_createFile;
int g_readingOpens = 0;

// The converted file's volume and index, whatever name or handle reaches it.
std::pair<DWORD, ULONGLONG> g_file;
LONG g_writes = 0;
LONG g_farReads = 0;

bool IsTheFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &information)
           && std::make_pair(information.dwVolumeSerialNumber,
                             (ULONGLONG(information.nFileIndexHigh) << 32) | information.nFileIndexLow)
                  == g_file;
}

bool IsRename(FILE_INFO_BY_HANDLE_CLASS kind)
{
    // FileRenameInfoEx, which older headers lack, is 22.
    return kind == FileRenameInfo || static_cast<int>(kind) == 22;
}

// The new file loses its mark for deletion just before it takes the target's name: the
// last moment at which a kill still leaves nothing behind.
BOOL WINAPI InterceptedSetFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID information, DWORD size)
{
    if (kind == FileDispositionInfo && !static_cast<const FILE_DISPOSITION_INFO *>(information)->DeleteFile)
        StopAt("replace");
    const BOOL done = g_setFileInformation(file, kind, information, size);
    if (done && IsRename(kind))
        StopAt("replaced");
    return done;
}

BOOL WINAPI InterceptedMoveFile(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    const BOOL done = g_moveFile(from, to, flags);
    if (done)
        StopAt("replaced");
    return done;
}

BOOL WINAPI InterceptedFlushFile(HANDLE file)
{
    StopAt("flush");
    return g_flushFile(file);
}

BOOL WINAPI InterceptedWriteFile(HANDLE file, LPCVOID bytes, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    const bool first = IsTheFile(file) && ::InterlockedIncrement(&g_writes) == 1;
    if (first)
        PauseAt("write");
    const BOOL done = g_writeFile(file, bytes, count, written, overlapped);
    if (first)
        PauseAt("written");
    return done;
}

BOOL WINAPI InterceptedReadFile(HANDLE file, LPVOID bytes, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (overlapped != nullptr && (overlapped->OffsetHigh != 0 || overlapped->Offset >= (DWORD(1) << 20))
        && IsTheFile(file) && ::InterlockedIncrement(&g_farReads) == 1)
        PauseAt("read");
    return g_readFile(file, bytes, count, got, overlapped);
}

// The file opened for reading alone: the first time to load it, the second to read its text
// again after a failed save.
HANDLE WINAPI InterceptedCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                    DWORD disposition, DWORD flags, HANDLE model)
{
    const HANDLE file = g_createFile(name, access, share, security, disposition, flags, model);
    if (file != INVALID_HANDLE_VALUE && access == GENERIC_READ && ++g_readingOpens == 2)
        StopAt("reopen");
    return file;
}

class Gauge : public ProgressGauge
{
public:
    int Progress() const override { return value_.Progress(); }
    void SetProgress(int value) override { value_.SetProgress(value); }
    void SetMaxValue(int value) override
    {
        value_.SetMaxValue(value);
        loaded_ = true;
    }
    bool Loaded() const { return loaded_; }
    int MaxValue() const { return value_.MaxValue(); }

private:
    GaugeValue value_;
    bool loaded_ = false;
};

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vb_convert_child STEP FILE\n");
        return 2;
    }
    const std::wstring step = argv[1], file = argv[2];
    g_stopAt.assign(step.begin(), step.end());
    std::string name(
        static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, file.c_str(), -1, nullptr, 0, nullptr, nullptr)),
        '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, file.c_str(), -1, name.data(), static_cast<int>(name.size()), nullptr, nullptr);
    name.pop_back();

    g_setFileInformation = Intercept("SetFileInformationByHandle", &InterceptedSetFileInformation);
    g_moveFile = Intercept("MoveFileExW", &InterceptedMoveFile);
    g_flushFile = Intercept("FlushFileBuffers", &InterceptedFlushFile);
    {
        const HANDLE handle = ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION information{};
        if (handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(handle, &information))
            g_file = {information.dwVolumeSerialNumber,
                      (ULONGLONG(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    g_writeFile = Intercept("WriteFile", &InterceptedWriteFile);
    g_readFile = Intercept("ReadFile", &InterceptedReadFile);
    g_createFile = Intercept("CreateFileW", &InterceptedCreateFile);
    LineList lines;
    Gauge gauge;
    try {
        ConvertFile(name, lines, gauge, RunPass::Counted, [&] {
            if (!gauge.Loaded())
                StopAt("load");
            else if (gauge.Progress() >= gauge.MaxValue())
                StopAt("save");
            else if (gauge.Progress() >= gauge.MaxValue() / 2)
                StopAt("loop");
        });
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    Say("done");
    return 0;
}
