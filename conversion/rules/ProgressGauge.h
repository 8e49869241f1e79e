#pragma once

// The progress gauge as a run drives it: a range from 0 to a maximum and a position.
class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;

    virtual int Progress() const = 0;
    // Clamped into the range.
    virtual void SetProgress(int value) = 0;
    // Throws "Value must be between 1 and 2147483647" for a maximum below the minimum.
    virtual void SetMaxValue(int value) = 0;
};
