#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <string>
#include <utility>
#include <vector>

class QWidget;

// The application object: its title, its forms and its default error display. An exception
// that leaves an event handler is shown in an error box and the program goes on.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    // Null when the running application is not one of these.
    static TApplication *instance() { return qobject_cast<TApplication *>(QCoreApplication::instance()); }

    // Captions the message and error boxes. Kept apart from Qt's display name, which Qt
    // would append to every window's caption. UTF-8.
    const std::string &title() const { return title_; }
    void setTitle(const std::string &title) { title_ = title; }

    // On: the main form carries the taskbar entry itself, as any top-level window does.
    // Off: it is made a tool window, which desktops keep off the taskbar.
    bool MainFormOnTaskBar = false;

    // Creates a form owned by the application; the first one becomes the main form.
    template <class Form>
    void createForm(Form *&reference)
    {
        reference = new Form();
        adoptForm(reference);
    }
    QWidget *mainForm() const { return mainForm_; }

    // Shows the main form and runs the event loop until the program is to end.
    int run();

    // Ends the event loop once the event handler now running has returned; the program
    // ends with its windows as they are.
    void terminate() { terminating_ = true; }

    // Runs an event handler of ours. What it throws is shown here, before it could unwind
    // through Qt's own code.
    template <class Handler>
    void dispatch(Handler &&handler)
    {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            handleException();
        }
        endIfTerminating();
    }

    // Shows the exception being handled in the error box.
    void handleException();
    // The same wherever no application object is at hand.
    static void ShowCurrentException();
    void showException(const QString &message);

    // The message as the error box shows it: with "." appended when its last character
    // comes after "." in character order.
    static QString errorBoxText(const QString &message);

    // A box's text is plain: a path or a file's text that looks like markup shows as it is.
    static int messageBox(QMessageBox::Icon icon, const QString &text);
    // Yes and No, with No the default and the answer to Esc; returns the button chosen.
    static int questionBox(const QString &text);

    // The last net for exceptions from event handlers that are not dispatched by us.
    bool notify(QObject *receiver, QEvent *event) override;

private:
    void adoptForm(QWidget *form);
    void endIfTerminating();

    std::vector<QPointer<QWidget>> forms_;
    QPointer<QWidget> mainForm_;
    std::string title_;
    bool terminating_ = false;
};

// Binds a signal of sender to a handler of form taking the sender, through the
// application's dispatch.
template <class Sender, class Signal, class Form>
QMetaObject::Connection bindEvent(Sender *sender, Signal signal, Form *form, void (Form::*handler)(QObject *))
{
    return QObject::connect(sender, signal, form, [sender, form, handler] {
        if (TApplication *application = TApplication::instance())
            application->dispatch([&] { (form->*handler)(sender); });
        else
            (form->*handler)(sender);
    });
}
