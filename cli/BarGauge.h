#pragma once

#include "GaugeValue.h"
#include "ProgressBar.h"
#include "ProgressGauge.h"

// The gauge of a run on the command line: the gauge's own value rules, and each new
// percentage published to the file's place on the progress bar.
class BarGauge : public ProgressGauge
{
public:
    explicit BarGauge(ProgressBar::File &file) : file_(file) {}

    int Progress() const override { return value_.Progress(); }
    void SetProgress(int value) override;
    void SetMaxValue(int value) override;

private:
    void publish() { file_.SetPercent(value_.PercentDone()); }

    GaugeValue value_;
    ProgressBar::File &file_;
};
