#include "BenchRun.h"

#include "ConvertFile.h"
#include "Main.h"
#include "PrivateMemory.h"
#include "MessagePump.h"
#include "TApplication.h"
#include "TGauge.h"
#include "TMemo.h"

#include <QAbstractEventDispatcher>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <vector>

BenchFigures RunWithWindow(int argc, char **argv, const std::string &fileName)
{
    using Clock = std::chrono::steady_clock;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.createForm(MainForm);
    MainForm->show();
    QCoreApplication::processEvents();

    // The event dispatcher wakes each time events are processed. From the click to the end
    // of the save, the widest gap between two wakes is how long the window went without
    // answering.
    std::vector<Clock::time_point> wakes;
    wakes.reserve(1 << 16);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&] { wakes.push_back(Clock::now()); });
    Clock::time_point firstStep, lastStep;
    MessagePump pump;
    TGauge &gauge = *MainForm->Gauge1;
    // Reading the clock on every call would cost the run more than the pump itself: only
    // the calls after the first line's step and after the last one's are timed.
    bool stepped = false;
    const std::function<void()> countedPump = [&] {
        if (!stepped && gauge.Progress() == 1) {
            stepped = true;
            firstStep = Clock::now();
        }
        if (stepped && gauge.Progress() == gauge.MaxValue() && lastStep == Clock::time_point())
            lastStep = Clock::now();
        pump();
    };

    BenchFigures figures;
    struct stat status;
    figures.megabytes = ::stat(fileName.c_str(), &status) == 0 ? double(status.st_size) / 1e6 : 0;
    PrivateMemoryPeak privatePeak;
    const auto start = Clock::now();
    MainForm->Memo1->beginRun();
    ConvertFile(fileName, MainForm->Memo1->lines(), gauge, RunPass::Counted, countedPump);
    const auto saved = Clock::now();
    MainForm->Memo1->endRun();
    QCoreApplication::processEvents();
    const auto end = Clock::now();
    figures.privatePeakKilobytes = privatePeak.Stop();

    Clock::duration longestSilence{};
    Clock::time_point previous = start;
    for (const Clock::time_point wake : wakes) {
        if (wake < start || wake > saved)
            continue;
        longestSilence = std::max(longestSilence, wake - previous);
        previous = wake;
    }
    longestSilence = std::max(longestSilence, saved - previous);
    if (!stepped)
        firstStep = lastStep = saved;
    const auto loadAndSave = (firstStep - start) + (saved - lastStep);

    figures.seconds = std::chrono::duration<double>(end - start).count();
    figures.repaints = gauge.repaints();
    figures.longestSilenceMs = std::chrono::duration<double, std::milli>(longestSilence).count();
    figures.loadAndSaveMs = std::chrono::duration<double, std::milli>(loadAndSave).count();
    figures.documentBuilt = !MainForm->Memo1->document()->isEmpty();
    delete MainForm;
    return figures;
}
