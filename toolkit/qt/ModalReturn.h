#pragma once

#include <QPointer>
#include <QWidget>

// Held while a modal dialog or box is open: when it closes, the window it belongs to is the
// active window again, in Qt's view as in the window manager's, with the focus back on the
// control that had it. Qt now and then misses the activation the window manager hands back
// as the modal closes (it comes while the modal is still Qt's), and is left with no active
// window: keys still reach the control, but a screen reader is told nothing has the focus.
class ModalReturn
{
public:
    explicit ModalReturn(QWidget *owner);
    ~ModalReturn();

    ModalReturn(const ModalReturn &) = delete;
    ModalReturn &operator=(const ModalReturn &) = delete;

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};
