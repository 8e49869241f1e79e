/*
 * Runs the application around its adopted forms, the first of which becomes the main form that run
 * shows before entering Qt's event loop. An exception leaving an event handler is caught in notify
 * and shown in an error box. Boxes belong to the active window, or else to the main form, and
 * carry the application's title.
 */
#include "TApplication.h"

#include "ErrorBoxText.h"
#include "ModalReturn.h"

#include <QWidget>

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setDesktopFileName(applicationName());
}

TApplication::~TApplication()
{
    // The forms go while the QApplication base still exists, as widgets need it; one already
    // deleted reads as null here, and deleting null does nothing.
    for (const QPointer<QWidget> &form : forms_)
        delete form.data();
}

void TApplication::adoptForm(QWidget *form)
{
    forms_.emplace_back(form);
    if (mainForm_)
        return;
    mainForm_ = form;
    if (!MainFormOnTaskBar)
        form->setWindowFlag(Qt::Tool);
}

int TApplication::run()
{
    // The desktop has no way to ask this program for a maximised or minimised start; the
    // window manager may still apply its own rules once the window is mapped.
    if (mainForm_)
        mainForm_->show();
    return exec();
}

void TApplication::endIfTerminating()
{
    // The flag is cleared first, so one request leads to one exit call.
    if (terminating_) {
        terminating_ = false;
        exit(0);
    }
}

void TApplication::handleException()
{
    ShowCurrentException();
}

void TApplication::ShowCurrentException()
{
    messageBox(QMessageBox::Critical, errorBoxText(QString::fromStdString(CurrentExceptionMessage())));
}

void TApplication::showException(const QString &message)
{
    messageBox(QMessageBox::Critical, errorBoxText(message));
}

QString TApplication::errorBoxText(const QString &message)
{
    return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

int TApplication::messageBox(QMessageBox::Icon icon, const QString &text)
{
    QWidget *owner = activeWindow();
    if (!owner && instance())
        owner = instance()->mainForm();
    // Declared before the box, so it is destroyed after it and hands the focus back once the box
    // is gone.
    const ModalReturn back(owner);
    QMessageBox box(icon, instance() ? QString::fromStdString(instance()->title()) : QString(), text, QMessageBox::Ok,
                    owner);
    // Otherwise Qt could take a text containing tags for rich text and hide them.
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

int TApplication::questionBox(const QString &text)
{
    QWidget *owner = activeWindow();
    if (!owner && instance())
        owner = instance()->mainForm();
    QMessageBox box(QMessageBox::Question, instance() ? QString::fromStdString(instance()->title()) : QString(), text,
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Dismissing the box with Escape counts as No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Qt's event loop does not support exceptions passing through it, so they stop here and the
    // event is reported as unhandled.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException();
        return false;
    }
}
