#pragma once

#include "GaugeValue.h"
#include "ProgressBar.h"
#include "ProgressGauge.h"

// The gauge of a run on the command line, which reads its file in one pass: it publishes the
// bytes done to the file's place on the progress bar; for a run that steps lines instead (a
// text the one pass cannot take), the gauge's own value rules, and each new percentage, of
// the file's size as the run loaded it.
class BarGauge : public ProgressGauge
{
public:
    explicit BarGauge(ProgressBar::File &file) : file_(file) {}

    int Progress() const override { return value_.Progress(); }
    void SetProgress(int value) override;
    void SetMaxValue(int value) override;
    void SetBytesDone(std::uint64_t done, std::uint64_t total) override;
    void SetFileSize(std::uint64_t bytes) override { file_.SetTotalBytes(bytes); }

private:
    void publish() { file_.SetPercent(value_.PercentDone()); }

    GaugeValue value_;
    ProgressBar::File &file_;
};
