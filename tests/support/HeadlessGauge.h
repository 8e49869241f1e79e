#pragma once

#include "GaugeValue.h"
#include "ProgressGauge.h"

// A gauge with nothing to draw, for the tests' and the benchmark's runs without a window. It counts the repaints a drawn
// gauge would make.
class HeadlessGauge : public ProgressGauge
{
public:
    int Progress() const override { return value_.Progress(); }
    void SetProgress(int value) override
    {
        if (value_.SetProgress(value))
            ++repaints_;
    }
    void SetMaxValue(int value) override
    {
        if (value_.SetMaxValue(value))
            ++repaints_;
    }

    int PercentDone() const { return value_.PercentDone(); }
    int MaxValue() const { return value_.MaxValue(); }
    long Repaints() const { return repaints_; }

private:
    GaugeValue value_;
    long repaints_ = 0;
};
