#include "BenchRun.h"

#include "ConvertFile.h"
#include "Main.h"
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

    // The event dispatcher wakes each time events are processed. Between the first and the
    // last call of the pump, the widest gap between two wakes is how long the window went
    // without answering; loading and saving the file come before and after the pump's part.
    std::vector<Clock::time_point> wakes;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                     [&] { wakes.push_back(Clock::now()); });
    Clock::time_point firstPump, lastPump;
    MessagePump pump;
    long pumpCalls = 0;
    // Reading the clock on every call would cost the run more than the pump itself: only the
    // first and the last call, one per line after the first, are timed.
    const std::function<void()> countedPump = [&] {
        ++pumpCalls;
        if (pumpCalls == 1)
            firstPump = Clock::now();
        if (pumpCalls == MainForm->Gauge1->MaxValue())
            lastPump = Clock::now();
        pump();
    };

    BenchFigures figures;
    struct stat status;
    figures.megabytes = ::stat(fileName.c_str(), &status) == 0 ? double(status.st_size) / 1e6 : 0;
    const auto start = Clock::now();
    MainForm->Memo1->beginRun();
    ConvertFile(fileName, MainForm->Memo1->lines(), *MainForm->Gauge1, countedPump);
    MainForm->Memo1->endRun();
    QCoreApplication::processEvents();
    const auto end = Clock::now();

    Clock::duration longestSilence{};
    Clock::time_point previous = firstPump;
    for (const Clock::time_point wake : wakes) {
        if (wake < firstPump || wake > lastPump)
            continue;
        longestSilence = std::max(longestSilence, wake - previous);
        previous = wake;
    }
    longestSilence = std::max(longestSilence, lastPump - previous);
    const auto loadAndSave = (firstPump - start) + (end - lastPump);

    figures.seconds = std::chrono::duration<double>(end - start).count();
    figures.repaints = MainForm->Gauge1->repaints();
    figures.longestSilenceMs = std::chrono::duration<double, std::milli>(longestSilence).count();
    figures.loadAndSaveMs = std::chrono::duration<double, std::milli>(loadAndSave).count();
    figures.documentBuilt = !MainForm->Memo1->document()->isEmpty();
    delete MainForm;
    return figures;
}
