#include "TGauge.h"

#include "GaugeText.h"
#include "TGaugeAccessible.h"
#include "Win32Text.h"

#include <commctrl.h>

namespace {

constexpr wchar_t kClassName[] = L"TGauge";

} // namespace

TGauge::TGauge(const ControlCreateArgs &args)
{
    RegisterOwnClass(kClassName, CS_HREDRAW | CS_VREDRAW, nullptr, nullptr);
    Create({.className = kClassName, .exStyle = 0, .style = WS_CHILD | WS_VISIBLE, .text = L"", .place = args});
}

void TGauge::Repaint()
{
    InvalidateRect(Handle(), nullptr, FALSE);
}

// Screen readers read the new value from the accessible object.
void TGauge::AnnouncePercent(int /*percent*/)
{
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

// The text is drawn black on the white background first; inverting the bar's part then
// leaves the bar black and the text on it white.
void TGauge::Draw(HDC target) const
{
    RECT client{};
    GetClientRect(Handle(), &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0)
        return;
    const MemoryDC dc(target);
    const UniqueGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(target, width, height));
    const Selection selectedBitmap(dc.get(), bitmap.get());

    FillRect(dc.get(), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner{kBorderWidth, kBorderWidth, width - kBorderWidth, height - kBorderWidth};
    FillRect(dc.get(), &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    const std::wstring text = Widen(GaugeText(PercentDone()));
    const Selection selectedFont(dc.get(), font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc.get(), TRANSPARENT);
    SetTextColor(dc.get(), RGB(0, 0, 0));
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &inner,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

    const int barWidth = BarWidth(inner.right - inner.left);
    if (barWidth > 0)
        PatBlt(dc.get(), inner.left, inner.top, barWidth, inner.bottom - inner.top, DSTINVERT);

    BitBlt(target, 0, 0, width, height, dc.get(), 0, 0, SRCCOPY);
}

LRESULT TGauge::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        const PaintScope paint(Handle());
        Draw(paint.get());
        return 0;
    }
    case WM_PRINTCLIENT:
        Draw(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // Every pixel is drawn in WM_PAINT; erasing first would only flicker.
        return 1;
    case WM_SETFONT:
        font_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    // What a progress bar of 0 to 100 answers: the percentage shown is its position.
    case PBM_GETPOS:
        return PercentDone();
    case PBM_GETRANGE: {
        if (auto *range = reinterpret_cast<PBRANGE *>(lParam)) {
            range->iLow = kShownMin;
            range->iHigh = kShownMax;
        }
        return wParam ? kShownMin : kShownMax;
    }
    case WM_GETOBJECT:
        // The object id comes as a 32-bit value; compare it as such.
        if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT)
            return TGaugeAccessible::Answer(Handle(), wParam);
        return Window::HandleMessage(message, wParam, lParam);
    default:
        return Window::HandleMessage(message, wParam, lParam);
    }
}
