#include "GaugeState.h"

void GaugeState::SetProgress(int value)
{
    if (value_.SetProgress(value))
        changed();
}

void GaugeState::SetMaxValue(int value)
{
    if (value_.SetMaxValue(value))
        changed();
}

void GaugeState::changed()
{
    ++repaints_;
    Repaint();
    // A new maximum may leave the percentage as it was: nothing new to hear then.
    if (value_.PercentDone() == announcedPercent_)
        return;
    announcedPercent_ = value_.PercentDone();
    ++announcements_;
    AnnouncePercent(announcedPercent_);
}
