/*
 * Passes a run's progress to its file on the bar as a percentage.
 */
#include "BarGauge.h"

void BarGauge::SetProgress(int value)
{
    if (value_.SetProgress(value))
        publish();
}

void BarGauge::SetMaxValue(int value)
{
    value_.SetMaxValue(value);
    file_.SetDoneBytes(-1);
    publish();
}

void BarGauge::SetBytesDone(std::uint64_t done, std::uint64_t total)
{
    file_.SetTotalBytes(total);
    file_.SetDoneBytes(static_cast<std::int64_t>(done));
    // An empty file counts as done; otherwise rounds down: 3 of 8 bytes give 37.
    file_.SetPercent(total == 0 ? 100 : static_cast<int>(done / total * 100 + done % total * 100 / total));
}
