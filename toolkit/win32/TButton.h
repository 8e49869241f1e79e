#pragma once

#include "Window.h"

#include <functional>

// A push button of the system's own, themed by the manifest.
class TButton : public Window
{
public:
    TButton(HWND parent, const std::wstring &caption, int left, int top, int width, int height, int id);

    std::function<void()> OnClick;

    // The names the Qt toolkit's button has.
    void setEnabled(bool enabled) { SetEnabled(enabled); }
    // Whether the button has the keyboard focus.
    bool holdsFocus() const;
    // Disabling the focused button passed the focus to nothing, or to its form or another of
    // the form's controls; this takes it back.
    void regainFocus();

    void Notify(WORD code) override;
};
