#include "ConvertFile.h"

#include "Exception.h"

#include <new>

void ConvertFile(const std::string &fileName, LineBuffer &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages)
{
    lines.LoadForRun(fileName, processMessages);
    gauge.SetMaxValue(static_cast<int>(lines.Count()) - 1);
    gauge.SetProgress(0);
    try {
        lines.RewriteAndSave(
            fileName,
            [&] {
                gauge.SetProgress(gauge.Progress() + 1);
                processMessages();
            },
            processMessages);
    } catch (const std::bad_alloc &) {
        // Rewritten lines can be longer than the lines they replace; the buffer could not grow.
        throw CapacityError();
    }
}
