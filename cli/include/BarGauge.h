#pragma once

#include "GaugeValue.h"
#include "ProgressBar.h"
#include "ProgressGauge.h"

// The gauge of a run on the command line: it follows the bytes of the file, which lets the
// run read the file once, and publishes them to the file's place on the progress bar; for a
// run that steps lines instead, the gauge's own value rules, and each new percentage.
class BarGauge : public ProgressGauge
{
public:
    explicit BarGauge(ProgressBar::File &file) : file_(file) {}

    int Progress() const override { return value_.Progress(); }
    void SetProgress(int value) override;
    void SetMaxValue(int value) override;
    bool FollowsBytes() const override { return true; }
    void SetBytesDone(std::uint64_t done, std::uint64_t total) override;

private:
    void publish() { file_.SetPercent(value_.PercentDone()); }

    GaugeValue value_;
    ProgressBar::File &file_;
};
