/*
 * Answers modal dialogs while a test is blocked in the call that opened them. A timer polls for a
 * visible modal window and hands it to the next queued answer; the helper functions build such
 * answers for file dialogs and message boxes. Answers are used in the order given, and a dialog
 * that finds none left is noted and closed.
 */
#include "GuiTest.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

ModalAnswerer::ModalAnswerer(std::initializer_list<Answer> answers) : answers_(answers)
{
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    // The timer also fires in the event loop a modal dialog runs, which is what lets poll() act
    // while the test waits.
    timer_.start(10);
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A dialog not yet shown is left for a later tick, so no answer is spent on it.
    if (!modal || !modal->isVisible())
        return;
    if (answers_.empty()) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        unexpected_ << modal->metaObject()->className() + QStringLiteral(": ")
                           + (box ? box->text() : modal->windowTitle());
        // Closing it ends the dialog's event loop, so the test goes on and can fail on
        // unexpected() instead of hanging.
        modal->close();
        return;
    }
    // Taken off the queue before it runs: an answer whose check fails leaves its dialog open, and
    // the next tick then moves on to the next answer or closes the dialog as unexpected.
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer(modal);
}

ModalAnswerer::Answer typeFileName(const QString &path)
{
    // The path is copied, since the answer runs long after this function has returned.
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "expected the open-file dialog");
        // This is the object name of the line edit in Qt's own file dialog; a native dialog has no
        // such child.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalAnswerer::Answer cancelDialog()
{
    return [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "expected the open-file dialog");
        dialog->reject();
    };
}

ModalAnswerer::Answer escapeDialog()
{
    return [](QWidget *modal) {
        QVERIFY2(qobject_cast<QFileDialog *>(modal), "expected the open-file dialog");
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
    };
}

namespace {

// Returns null and leaves seen untouched when the window is not a message box.
QMessageBox *noteBox(QWidget *modal, BoxSeen &seen)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return nullptr;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.textFormat = box->textFormat();
    // Stored as values, not as button pointers, because the box may be gone when the test looks at
    // them.
    seen.defaultButton = box->standardButton(box->defaultButton());
    seen.escapeButton = box->standardButton(box->escapeButton());
    return box;
}

} // namespace

namespace {

// Notes the box, then clicks its standard button.
ModalAnswerer::Answer clickButton(BoxSeen &seen, QMessageBox::StandardButton which)
{
    // Holds seen by reference, so the caller's BoxSeen must still exist when the box appears.
    return [&seen, which](QWidget *modal) {
        QMessageBox *box = noteBox(modal, seen);
        QVERIFY2(box, "expected a message box");
        QAbstractButton *button = box->button(which);
        QVERIFY(button);
        button->click();
    };
}

// Notes the box, then presses key where its focus is.
ModalAnswerer::Answer pressKey(BoxSeen &seen, Qt::Key key)
{
    return [&seen, key](QWidget *modal) {
        QMessageBox *box = noteBox(modal, seen);
        QVERIFY2(box, "expected a message box");
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
    };
}

} // namespace

ModalAnswerer::Answer pressOk(BoxSeen &seen)
{
    return clickButton(seen, QMessageBox::Ok);
}

// Names no button, unlike pressOk: which one Return triggers depends on the box's focus and
// default button.
ModalAnswerer::Answer pressEnter(BoxSeen &seen)
{
    return pressKey(seen, Qt::Key_Return);
}

ModalAnswerer::Answer pressEscape(BoxSeen &seen)
{
    return pressKey(seen, Qt::Key_Escape);
}

ModalAnswerer::Answer pressYes(BoxSeen &seen)
{
    return clickButton(seen, QMessageBox::Yes);
}
