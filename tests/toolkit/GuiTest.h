#pragma once

#include "LineList.h"
#include "TApplication.h"

#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <initializer_list>

// The title the tests give the application, so that captions can be told from it.
inline const QString kTestTitle = QStringLiteral("vb test title");

// The whole text of a line buffer, for comparisons that print well.
inline QString textOf(const LineList &lines)
{
    const std::u16string text = lines.Text();
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs a Qt Test class under the application object the program uses, on the offscreen
// platform unless another one is asked for.
template <class Test>
int runGuiTest(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.setTitle(kTestTitle.toStdString());
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Answers the modal dialogs and boxes that come up, one answer each in their order, from
// a timer that keeps firing inside their event loops. A modal widget that comes when no
// answer is left is noted and closed, so that a test fails instead of waiting forever.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *modal)>;

    ModalAnswerer(std::initializer_list<Answer> answers);

    bool allAnswered() const { return answers_.empty(); }
    const QStringList &unexpected() const { return unexpected_; }

private:
    void poll();

    QTimer timer_;
    std::deque<Answer> answers_;
    QStringList unexpected_;
};

// Types the path into the open-file dialog and presses Enter.
ModalAnswerer::Answer typeFileName(const QString &path);
ModalAnswerer::Answer cancelDialog();
// Presses Esc in the open-file dialog.
ModalAnswerer::Answer escapeDialog();

struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat textFormat = Qt::AutoText;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
};

// Notes what the message box shows and presses its OK button.
ModalAnswerer::Answer pressOk(BoxSeen &seen);
// Notes what the message box shows and presses Enter in it.
ModalAnswerer::Answer pressEnter(BoxSeen &seen);
// Notes what the message box shows and presses Esc in it.
ModalAnswerer::Answer pressEscape(BoxSeen &seen);
// Notes what the question box shows and presses its Yes button.
ModalAnswerer::Answer pressYes(BoxSeen &seen);
