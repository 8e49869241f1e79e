#pragma once

#include "GaugeState.h"
#include "Window.h"

// A horizontal progress bar inside a one-pixel border, black on white, with the
// percentage centred over it in inverted colours, drawn off screen and put up in one go.
// When it is drawn again and what a screen reader hears of it (as a progress bar,
// TGaugeAccessible) is GaugeState's to say.
class TGauge : public Window, public GaugeState
{
public:
    explicit TGauge(const ControlCreateArgs &args);

    // Draws the whole gauge into dc, as on screen.
    void Draw(HDC dc) const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Repaint() override;
    void AnnouncePercent(int percent) override;

    HFONT font_ = nullptr;
};
