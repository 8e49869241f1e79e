#include "TButton.h"

TButton::TButton(HWND parent, const std::wstring &caption, int left, int top, int width, int height, int id)
{
    Create(L"BUTTON", 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, caption, left, top, width, height,
           parent, id);
}

void TButton::Notify(WORD code)
{
    if (code == BN_CLICKED && OnClick)
        OnClick();
}
