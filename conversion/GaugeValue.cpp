/*
 * Keeps the progress inside the range and works out the percentage that decides whether a change
 * is visible. Both setters return whether a redraw is due.
 */
#include "GaugeValue.h"

#include "Exception.h"

#include <climits>
#include <cstdint>
#include <string>

int GaugeValue::PercentDone() const
{
    if (maxValue_ == minValue_)
        return 0;
    // Widened to 64 bits because done * 100 can pass the int limit: 30,000,000 done gives
    // 3,000,000,000.
    const std::int64_t done = static_cast<std::int64_t>(progress_) - minValue_;
    const std::int64_t range = static_cast<std::int64_t>(maxValue_) - minValue_;
    return static_cast<int>(done * 100 / range);
}

bool GaugeValue::SetMaxValue(int value)
{
    if (value == maxValue_)
        return false;
    if (value < minValue_) {
        throw Exception("Value must be between " + std::to_string(static_cast<std::int64_t>(minValue_) + 1)
                        + " and " + std::to_string(INT_MAX));
    }
    maxValue_ = value;
    if (progress_ > maxValue_)
        progress_ = maxValue_;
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
    const int before = PercentDone();
    progress_ = value;
    // With a maximum of 1000, going from 10 to 14 stays at 1 percent and returns false.
    return PercentDone() != before;
}
