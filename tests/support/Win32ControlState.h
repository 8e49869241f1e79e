#pragma once

#include <windows.h>

// What a Win32 control shows of its state, read from the window as the system keeps it.

inline bool IsEnabled(HWND control)
{
    return IsWindowEnabled(control) != FALSE;
}

// An edit control that takes no typing.
inline bool IsReadOnly(HWND edit)
{
    return (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0;
}

// The font a control draws its text in.
inline LOGFONTW FontOf(HWND control)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    if (handle != nullptr)
        GetObjectW(handle, sizeof font, &font);
    return font;
}

// The height of a line of text in the font a control draws in, on the screen.
inline int TextHeightOf(HWND control)
{
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(screen, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    return metrics.tmHeight;
}
