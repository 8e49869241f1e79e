/*
 * Checks the arithmetic behind a progress gauge: a value clamped to its range, a whole percentage,
 * and setters that return true only when the maximum or the percentage changed. The last test
 * counts the repaints of a gauge driven one step at a time.
 */
#include "Exception.h"
#include "GaugeValue.h"
#include "HeadlessGauge.h"

#include <gtest/gtest.h>

namespace {

TEST(GaugeValue, StartsEmptyOnZeroToHundred)
{
    const GaugeValue gauge;
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

TEST(GaugeValue, RefusesAMaximumBelowTheMinimum)
{
    GaugeValue gauge;
    try {
        gauge.SetMaxValue(-1);
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_STREQ(error.what(), "Value must be between 1 and 2147483647");
    }
    EXPECT_EQ(gauge.MaxValue(), 100);
}

TEST(GaugeValue, MaximumChangesOnlyWhenDifferentAndPullsTheValueDown)
{
    GaugeValue gauge;
    EXPECT_FALSE(gauge.SetMaxValue(100));
    gauge.SetProgress(80);
    EXPECT_TRUE(gauge.SetMaxValue(50));
    EXPECT_EQ(gauge.Progress(), 50);
    EXPECT_EQ(gauge.PercentDone(), 100);
    // A maximum equal to the minimum is accepted; the percentage of that empty range must be 0,
    // without a division by zero.
    EXPECT_TRUE(gauge.SetMaxValue(0));
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

TEST(GaugeValue, ClampsAndReportsOnlyPercentageChanges)
{
    struct Step
    {
        int set;
        int progress;
        int percent;
        bool changed;
    };
    GaugeValue gauge;
    gauge.SetMaxValue(300);
    // The rows share one gauge, so each flag is relative to the row before: 5 of 300 is still 1
    // percent, then -7 clamps to 0 and the percentage drops. Fractions are cut off, so 299 gives
    // 99.
    const Step steps[] = {
        {1, 1, 0, false}, {2, 2, 0, false},     {3, 3, 1, true},        {5, 5, 1, false},
        {-7, 0, 0, true}, {299, 299, 99, true}, {1000, 300, 100, true}, {300, 300, 100, false},
    };
    for (const Step &step : steps) {
        EXPECT_EQ(gauge.SetProgress(step.set), step.changed) << step.set;
        EXPECT_EQ(gauge.Progress(), step.progress) << step.set;
        EXPECT_EQ(gauge.PercentDone(), step.percent) << step.set;
    }
}

TEST(GaugeValue, PercentageOfAHugeRangeDoesNotOverflow)
{
    GaugeValue gauge;
    gauge.SetMaxValue(2147483647);
    // A hundred times this value does not fit in 32 bits.
    gauge.SetProgress(2147483646);
    EXPECT_EQ(gauge.PercentDone(), 99);
}

TEST(HeadlessGauge, CountsTheRepaintsADrawnGaugeWouldMake)
{
    HeadlessGauge gauge;
    gauge.SetMaxValue(1000);
    for (int i = 0; i < 1000; ++i)
        gauge.SetProgress(gauge.Progress() + 1);
    // Every tenth step raises the percentage, which makes 100 repaints in 1000 steps.
    EXPECT_EQ(gauge.Repaints(), 1 + 100);
}

} // namespace
