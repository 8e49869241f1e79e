// Converts one file and stops for good at a chosen step of the run, for tests that end the
// process there (TerminateProcess). Writes the step's name and a newline to standard output
// when it is reached, and "done" when the file is saved.
//
//   vb_convert_child STEP FILE
//
// STEP: "load" (the file is being counted), "loop" (half its lines are rewritten), "save"
// (all of them are, nothing is saved yet), "replace" (the new file is complete, the target
// not yet touched), "replaced" (the new file has taken the target's name), or "none".
#include "ConvertFile.h"
#include "Exception.h"
#include "GaugeValue.h"
#include "LineList.h"
#include "SafeFileWriter.h"

#include <cstdio>
#include <string>
#include <windows.h>

namespace {

std::string g_stopAt;

void Say(const std::string &step)
{
    const std::string line = step + "\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// Tells the step and waits for the end the test brings.
void StopAt(const char *step)
{
    if (g_stopAt != step)
        return;
    Say(step);
    for (;;)
        ::Sleep(INFINITE);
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

    SafeFileWriter::ObserveSteps(StopAt);
    LineList lines;
    Gauge gauge;
    try {
        ConvertFile(name, lines, gauge, [&] {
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
