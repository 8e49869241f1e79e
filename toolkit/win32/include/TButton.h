#pragma once

#include "Window.h"

#include <functional>
#include <string_view>

// A push button of the system's own, themed by the manifest.
class TButton : public Window
{
public:
    // The caption in UTF-8.
    TButton(const ControlCreateArgs &args, std::string_view caption);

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
