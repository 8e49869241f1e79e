#pragma once

#include <QPushButton>

// A push button of the style's own, which a form's run disables while it lasts.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget *parent = nullptr);

    // Whether the button holds its form's focus; it keeps it while the form's window is
    // inactive, as after a modal dialog.
    bool holdsFocus() const;
    // Disabling the focused button passed its form's focus on to the next control; this takes
    // it back.
    void regainFocus();
};
