/*
 * Wraps the system's push button, turning its click notification into OnClick and letting its
 * focus be taken back.
 */
#include "TButton.h"

#include "Win32Text.h"

TButton::TButton(const ControlCreateArgs &args, std::string_view caption)
{
    Create({.className = L"BUTTON",
            .exStyle = 0,
            .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
            .text = Widen(caption),
            .place = args});
}

void TButton::Notify(WORD code)
{
    if (code == BN_CLICKED && OnClick)
        OnClick();
}

bool TButton::holdsFocus() const
{
    return GetFocus() == Handle();
}

void TButton::regainFocus()
{
    const HWND form = GetParent(Handle());
    const HWND focus = GetFocus();
    // Focus in another window, or in a control that is not a direct child of this form, is left
    // alone.
    if (!focus || focus == form || (focus != Handle() && GetParent(focus) == form))
        SetFocus(Handle());
}
