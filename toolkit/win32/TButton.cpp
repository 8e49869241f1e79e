#include "TButton.h"

TButton::TButton(HWND parent, const std::wstring &caption, int left, int top, int width, int height, int id)
{
    Create(L"BUTTON", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, caption, left, top, width, height, parent,
           id);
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
    if (!focus || focus == form || (focus != Handle() && GetParent(focus) == form))
        SetFocus(Handle());
}
