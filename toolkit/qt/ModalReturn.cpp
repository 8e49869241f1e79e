#include "ModalReturn.h"

#include <QApplication>

ModalReturn::ModalReturn(QWidget *owner)
    : window_(owner ? owner->window() : nullptr), focus_(QApplication::focusWidget())
{}

ModalReturn::~ModalReturn()
{
    // Another modal still open (a box over the dialog) takes the activation itself.
    if (!window_ || !window_->isVisible() || QApplication::activeModalWidget() != nullptr)
        return;
    window_->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // The window manager's answer may never come as an event: it may have given the window
    // the focus already. Qt is told directly (Qt 6.5 deprecates the call, for activateWindow).
    QApplication::setActiveWindow(window_);
#endif
    if (focus_ && focus_->window() == window_)
        focus_->setFocus(Qt::ActiveWindowFocusReason);
}
