/*
 * Keeps a position within a range together with its whole percentage, and reports changes to the
 * caller. updatePercent also stores the span of positions that share the percentage, so
 * SetProgress can skip the division while it stays inside that span.
 */
#include "GaugeValue.h"

#include "Exception.h"

#include <climits>
#include <cstdint>
#include <string>

void GaugeValue::updatePercent()
{
    // In 64 bits, since the difference of two ints, or done * 100, can overflow an int.
    const std::int64_t range = static_cast<std::int64_t>(maxValue_) - minValue_;
    const std::int64_t done = static_cast<std::int64_t>(progress_) - minValue_;
    if (range == 0) {
        percent_ = 0;
        samePercentFrom_ = samePercentTo_ = progress_;
        return;
    }
    percent_ = static_cast<int>(done * 100 / range);
    // The first done value of a percentage p is ceil(p * range / 100).
    samePercentFrom_ = minValue_ + (percent_ * range + 99) / 100;
    // The end is exclusive: for 0 to 300, position 4 gives 1 percent and the span 3 to 5, with 6
    // stored here.
    samePercentTo_ = minValue_ + ((percent_ + 1) * range + 99) / 100;
}

bool GaugeValue::SetMaxValue(int value)
{
    if (value == maxValue_)
        return false;
    if (value < minValue_) {
        throw RangeError(static_cast<long long>(minValue_) + 1, INT_MAX);
    }
    maxValue_ = value;
    // Done before updatePercent, so that a lowered maximum can't give more than 100 percent.
    if (progress_ > maxValue_)
        progress_ = maxValue_;
    updatePercent();
    return true;
}

bool GaugeValue::SetProgress(int value)
{
    if (value < minValue_)
        value = minValue_;
    else if (value > maxValue_)
        value = maxValue_;
    if (value == progress_)
        return false;
    progress_ = value;
    if (value >= samePercentFrom_ && value < samePercentTo_)
        return false;
    const int before = percent_;
    updatePercent();
    return percent_ != before;
}
