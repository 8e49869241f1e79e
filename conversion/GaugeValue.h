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
    int PercentDone() const;

    // Throws "Value must be between %d and %d" (min + 1 and 2147483647) below the minimum.
    // Returns true when the maximum changed.
    bool SetMaxValue(int value);

    // Clamps value into the range; returns true when the percentage changed.
    bool SetProgress(int value);

private:
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};
