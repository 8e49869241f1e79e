#pragma once

// The value rules of a progress gauge, without any drawing: the range, the clamped
// position and the whole-number percentage done. Setters report whether the gauge needs
// to be drawn again, so a widget repaints only then.
class GaugeValue
{
public:
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }

    // The whole-number part of (progress - min) * 100 / (max - min); 0 for an empty range.
    int PercentDone() const { return percent_; }

    // Throws "Value must be between %d and %d" (min + 1 and 2147483647) below the minimum.
    // Returns true when the maximum changed.
    bool SetMaxValue(int value);

    // Clamps value into the range; returns true when the percentage changed.
    bool SetProgress(int value);

private:
    void updatePercent();

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    int percent_ = 0;
    // The positions that show percent_, so a step within them needs no division.
    long long samePercentFrom_ = 0;
    long long samePercentTo_ = 1;
};
