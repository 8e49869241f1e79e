#include "TMemo.h"

namespace {

std::u16string ToU16(const std::wstring &text)
{
    return std::u16string(text.begin(), text.end());
}

std::wstring ToWide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

} // namespace

TMemo::TMemo(HWND parent, int left, int top, int width, int height, int id)
{
    Create(L"EDIT", WS_EX_CLIENTEDGE,
           WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL
               | ES_WANTRETURN,
           L"", left, top, width, height, parent, id);
    // No limit of the control's own: the line list's capacity is the limit, as everywhere.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

LineList &TMemo::lines()
{
    if (edited_) {
        lines_.SetText(ToU16(Text()));
        edited_ = false;
    }
    return lines_;
}

void TMemo::setLinesText(std::u16string_view text)
{
    lines_.SetText(text);
    edited_ = false;
    linesChanged();
}

void TMemo::beginRun()
{
    lines();
    running_ = true;
    SendMessageW(Handle(), EM_SETREADONLY, TRUE, 0);
}

void TMemo::endRun()
{
    running_ = false;
    SendMessageW(Handle(), EM_SETREADONLY, FALSE, 0);
    linesChanged();
}

bool TMemo::readOnly() const
{
    return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0;
}

bool TMemo::inView() const
{
    if (!IsWindowVisible(Handle()))
        return false;
    HWND parent = GetParent(Handle());
    RECT own{};
    RECT area{};
    GetWindowRect(Handle(), &own);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT *>(&own), 2);
    GetClientRect(parent, &area);
    RECT seen{};
    return IntersectRect(&seen, &own, &area) != FALSE;
}

void TMemo::viewChanged()
{
    if (stale_ && inView())
        showLines();
}

void TMemo::linesChanged()
{
    stale_ = true;
    // A control with the focus takes what is typed next, in view or not: it must hold the
    // real text by then.
    if (inView() || GetFocus() == Handle()) {
        showLines();
    } else if (GetWindowTextLengthW(Handle()) > 0) {
        // Nobody sees the old text; its memory is better given back now.
        filling_ = true;
        SetWindowTextW(Handle(), L"");
        filling_ = false;
    }
}

void TMemo::showLines()
{
    if (running_)
        return;
    filling_ = true;
    SetWindowTextW(Handle(), ToWide(lines_.Text()).c_str());
    filling_ = false;
    stale_ = false;
    edited_ = false;
}

void TMemo::Notify(WORD code)
{
    switch (code) {
    case EN_CHANGE:
        if (!filling_)
            edited_ = true;
        break;
    case EN_SETFOCUS:
        // The control can have the focus while out of view; what is typed then must land in
        // the real text.
        if (stale_)
            showLines();
        break;
    default:
        break;
    }
}
