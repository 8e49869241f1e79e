#pragma once

#include "GaugeValue.h"
#include "ProgressGauge.h"

// A gauge control's value and its change handling, the same on every toolkit: a change asks
// for a repaint only when the whole-number percentage moved (or the maximum changed), so a
// run may step the gauge once per line, and screen readers hear of each new percentage, never
// of a step within one. A control derives from it and supplies the native calls.
class GaugeState : public ProgressGauge
{
public:
    int MinValue() const { return value_.MinValue(); }
    int MaxValue() const { return value_.MaxValue(); }
    int Progress() const override { return value_.Progress(); }
    int PercentDone() const { return value_.PercentDone(); }

    // The range of the percentage shown, which is what screen readers read as the gauge's
    // value: a progress bar's 0 to 100, whatever the gauge's own range.
    static constexpr int kShownMin = 0;
    static constexpr int kShownMax = 100;
    // The width of the bar drawn inside a border of kBorderWidth: the part of the inner width
    // the percentage done stands for, rounded down.
    static constexpr int kBorderWidth = 1;
    int BarWidth(int innerWidth) const
    {
        return static_cast<int>(static_cast<long long>(innerWidth) * PercentDone() / kShownMax);
    }

    void SetProgress(int value) override;
    void SetMaxValue(int value) override;

    // How often the gauge has asked to be drawn again, and how often it has told screen
    // readers of a new percentage.
    long repaints() const { return repaints_; }
    long announcements() const { return announcements_; }

private:
    // Asks the toolkit to draw the gauge again, soon.
    virtual void Repaint() = 0;
    // Tells screen readers that the value they read is now percent.
    virtual void AnnouncePercent(int percent) = 0;

    void changed();

    GaugeValue value_;
    long repaints_ = 0;
    int announcedPercent_ = 0;
    long announcements_ = 0;
};
