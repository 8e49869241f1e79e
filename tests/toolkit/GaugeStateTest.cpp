/*
 * Checks the gauge logic that is independent of any toolkit: clamping, percentage, bar width, and
 * when a change is drawn or announced. A recording subclass stands in for the native side, and the
 * tests compare its records with the gauge's own counters. Maximum and progress are set in a fixed
 * order, because each setting works on the state the one before it left.
 */
#include "GaugeState.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A gauge whose native side only records what it was asked to do.
class RecordingGauge final : public GaugeState
{
public:
    long nativeRepaints = 0;
    std::vector<int> heard;

private:
    void Repaint() override { ++nativeRepaints; }
    void AnnouncePercent(int percent) override { heard.push_back(percent); }
};

} // namespace

// A run steps the gauge once per line: only a new percentage is drawn and heard.
TEST(GaugeStateTest, AStepWithinAPercentageIsNeitherDrawnNorHeard)
{
    RecordingGauge gauge;
    gauge.SetMaxValue(1000);
    // The new maximum is drawn once although the percentage stays 0, and for that reason nothing
    // is announced.
    EXPECT_EQ(gauge.repaints(), 1);
    EXPECT_TRUE(gauge.heard.empty());
    for (int i = 0; i < 1000; ++i)
        gauge.SetProgress(gauge.Progress() + 1);
    EXPECT_EQ(gauge.PercentDone(), 100);
    // Ten steps make one percent, so 1000 steps give 100 new percentages, plus the one repaint for
    // the maximum.
    EXPECT_EQ(gauge.repaints(), 101);
    EXPECT_EQ(gauge.nativeRepaints, gauge.repaints());
    ASSERT_EQ(gauge.heard.size(), 100u);
    // The starting 0 is not announced.
    EXPECT_EQ(gauge.heard.front(), 1);
    EXPECT_EQ(gauge.heard.back(), 100);
    EXPECT_EQ(gauge.announcements(), 100);
}

TEST(GaugeStateTest, AChangeIsDrawnAndHeardOnlyWhenItShowsOnTheGauge)
{
    struct Case
    {
        const char *what;
        int max;
        int progress;
        int nextMax;
        int nextProgress;
        // Includes the first two settings. With 200 and 100 that is one repaint for the maximum
        // and one for reaching 50%; repeating both adds none.
        long repaints; // after the two next settings
        std::vector<int> heard;
    };
    const Case cases[] = {
        {"the same maximum again", 200, 100, 200, 100, 2, {50}},
        {"a new maximum that keeps the percentage", 200, 0, 400, 0, 2, {}},
        {"a new maximum that moves the percentage", 200, 100, 100, 100, 3, {50, 100}},
        {"a progress below the minimum, clamped to it", 200, 0, 200, -5, 1, {}},
        {"a progress above the maximum, clamped to it", 200, 200, 200, 5000, 2, {100}},
        {"a maximum below the progress, which follows it", 200, 100, 50, 50, 3, {50, 100}},
        {"an empty range", 0, 0, 0, 7, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGauge gauge;
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        // Lowering the maximum clamps the progress at once: from 100 of 200 to 50 of 50, which is
        // 100%. The SetProgress(50) that follows then changes nothing.
        gauge.SetMaxValue(c.nextMax);
        gauge.SetProgress(c.nextProgress);
        EXPECT_EQ(gauge.repaints(), c.repaints);
        EXPECT_EQ(gauge.nativeRepaints, c.repaints);
        EXPECT_EQ(gauge.heard, c.heard);
        EXPECT_EQ(gauge.announcements(), static_cast<long>(c.heard.size()));
    }
}

TEST(GaugeStateTest, AMaximumBelowTheMinimumIsRefusedAndChangesNothing)
{
    RecordingGauge gauge;
    // 40 is valid without setting a maximum, as the gauge starts with 100.
    gauge.SetProgress(40);
    const long before = gauge.repaints();
    EXPECT_THROW(gauge.SetMaxValue(-1), Exception);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 40);
    EXPECT_EQ(gauge.repaints(), before);
}

// The bar covers the part of the inner width the percentage shown stands for, rounded down,
// on every toolkit.
TEST(GaugeStateTest, TheBarCoversThePercentageOfTheInnerWidth)
{
    struct Case
    {
        int max;
        int progress;
        int innerWidth;
        int barWidth;
    };
    // Rounding happens twice, first to the percentage and then to pixels. For 2 of 3 at width 99,
    // 66% is shown and 66% of 99 is 65.34, so 65; taking two thirds directly would give 66. For
    // 999 of 1000 at width 7, 99% gives 6.93, so 6.
    const Case cases[] = {
        {100, 0, 200, 0}, {100, 50, 200, 100}, {100, 100, 200, 200}, {100, 33, 10, 3},
        {3, 2, 99, 65},   {1000, 999, 7, 6},   {100, 100, 0, 0},
    };
    for (const Case &c : cases) {
        RecordingGauge gauge;
        gauge.SetMaxValue(c.max);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.BarWidth(c.innerWidth), c.barWidth) << c.max << " " << c.progress << " " << c.innerWidth;
    }
}
