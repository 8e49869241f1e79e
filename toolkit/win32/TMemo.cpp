#include "TMemo.h"

TMemo::TMemo(const ControlCreateArgs &args)
{
    Create({.className = L"EDIT",
            .exStyle = WS_EX_CLIENTEDGE,
            .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL
                     | ES_AUTOVSCROLL | ES_WANTRETURN,
            .text = L"",
            .place = args});
    // No limit of the control's own: the line list's capacity is the limit, as everywhere.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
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
    if (Stale() && inView())
        ShowLines();
}

std::u16string TMemo::ControlText() const
{
    const std::wstring text = Text();
    return std::u16string(text.begin(), text.end());
}

void TMemo::SetControlText(std::u16string_view text)
{
    SetText(std::wstring(text.begin(), text.end()));
}

bool TMemo::ControlEmpty() const
{
    return GetWindowTextLengthW(Handle()) == 0;
}

void TMemo::SetControlReadOnly(bool readOnly)
{
    SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TMemo::Notify(WORD code)
{
    switch (code) {
    case EN_CHANGE:
        ControlTextChanged();
        break;
    case EN_SETFOCUS:
        // The control can have the focus while out of view; what is typed then must land in
        // the real text.
        if (Stale())
            ShowLines();
        break;
    default:
        break;
    }
}
