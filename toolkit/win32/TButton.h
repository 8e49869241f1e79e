#pragma once

#include "Window.h"

#include <functional>
#include <string>

// A push button of the system's own, themed by the manifest.
class TButton : public Window
{
public:
    struct CreateArgs
    {
        HWND parent = nullptr;
        // UTF-8.
        std::string caption;
        FormRect bounds{};
        int id = 0;
    };

    explicit TButton(const CreateArgs &args);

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
