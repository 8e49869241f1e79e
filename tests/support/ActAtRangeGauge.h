#pragma once

#include "HeadlessGauge.h"

#include <functional>
#include <utility>

// A gauge that lets another program act the moment a run sets its range: after the load
// and the count of the lines, before the rewrite and the save.
class ActAtRangeGauge : public HeadlessGauge
{
public:
    explicit ActAtRangeGauge(std::function<void()> act) : act_(std::move(act)) {}
    void SetMaxValue(int value) override
    {
        HeadlessGauge::SetMaxValue(value);
        act_();
    }

private:
    std::function<void()> act_;
};
