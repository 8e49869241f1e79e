#pragma once

#include "GaugeValue.h"
#include "ProgressGauge.h"
#include "Window.h"

// A horizontal progress bar inside a one-pixel border, black on white, with the
// percentage centred over it in inverted colours. Drawn off screen and put up in one go,
// and drawn again only when the whole-number percentage changes, so a run may step it once
// per line. A screen reader finds it as a progress bar (TGaugeAccessible) and is told of each
// new percentage, never of a step within one.
class TGauge : public Window, public ProgressGauge
{
public:
    TGauge(HWND parent, int left, int top, int width, int height, int id);

    int MinValue() const { return value_.MinValue(); }
    int MaxValue() const { return value_.MaxValue(); }
    int Progress() const override { return value_.Progress(); }
    int PercentDone() const { return value_.PercentDone(); }

    void SetProgress(int value) override;
    void SetMaxValue(int value) override;

    // How often the gauge has asked to be drawn again.
    long repaints() const { return repaints_; }

    // Draws the whole gauge into dc, as on screen.
    void Draw(HDC dc) const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void changed();

    GaugeValue value_;
    long repaints_ = 0;
    int announcedPercent_ = 0;
    HFONT font_ = nullptr;
};
