#pragma once

#include "ConvertLine.h"
#include "Exception.h"
#include "LineList.h"
#include "ProgressGauge.h"

#include <functional>
#include <new>
#include <string>

// A run stated line by line, as its rules read: load the lines; for each line a from 1 on,
// put the rewrite of line a into line a - 1, step the gauge and pump; then delete the last
// line and save the lines over the file. Every road of ConvertFile must leave what this
// leaves: the same file, the same lines, the same failure, the same steps.
inline void ReferenceRun(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                         const std::function<void()> &pump)
{
    lines.LoadFromFile(fileName);
    gauge.SetMaxValue(static_cast<int>(lines.Count()) - 1);
    gauge.SetProgress(0);
    try {
        for (std::size_t a = 1; a < lines.Count(); ++a) {
            lines.Put(a - 1, ConvertLine(lines.Get(a)));
            gauge.SetProgress(gauge.Progress() + 1);
            pump();
        }
        lines.Delete(lines.Count() - 1);
        lines.SaveToFile(fileName);
    } catch (const std::bad_alloc &) {
        // Rewritten lines can be longer than the lines they replace; the room could not grow.
        throw CapacityError();
    }
}
