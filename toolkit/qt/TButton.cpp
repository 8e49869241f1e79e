/*
 * Works from the window's own focus widget, which Qt remembers even while the window is inactive.
 */
#include "TButton.h"

TButton::TButton(QWidget *parent) : QPushButton(parent)
{}

bool TButton::holdsFocus() const
{
    return window()->focusWidget() == this;
}

void TButton::regainFocus()
{
    const QWidget *focus = window()->focusWidget();
    // With no focus widget in the window, nothing is changed.
    if (focus && focus != this)
        setFocus();
}
