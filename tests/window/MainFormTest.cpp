/*
 * Drives the real Qt form with synthetic clicks, keys and drops, then compares the files on disk,
 * the gauge, the memo's lines and the boxes that came up. QTest runs init before a test function
 * or data row and cleanup after it, so a test finds a newly built form in the global MainForm. A
 * click on Open returns only when its dialog, run and boxes are over; a test therefore sets up its
 * ModalAnswerer, and a RunProbe where it looks into a run, before the click and checks the results
 * after it. Drops go through localFiles and dropOnForm and may be converted after the drop event
 * has returned, so those tests wait with the QTRY macros. The temporary folder outlives the single
 * tests, so fixture numbers its files.
 */
#include "GuiTest.h"

#include "FormScaling.h"
#include "Main.h"
#include "MainDescription.h"
#include "TGauge.h"
#include "TMemo.h"

#include <QAccessible>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace {

// The pair shows the whole conversion on one record: the header line goes, the dashes at the 5th
// and 8th character become dots, 00:00 is put in after the date, and the last field, 12345, is
// dropped.
const QByteArray kVarnu = "Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n";
const QByteArray kBrelloc = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";

// A file that is missing, or a folder in its place, gives a marker text instead of an empty array,
// so a failed comparison prints what happened and an unreadable file can't pass for an empty one.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Notes the form's state each time the run lets events through, from a zero timer that
// only fires inside event processing.
class RunProbe : public QObject
{
public:
    // The callback runs nested inside the run that is pumping, so whatever it does to the form
    // happens in mid-run. The callbacks here capture locals by reference, so the probe must not
    // outlive them.
    explicit RunProbe(std::function<void()> onPump) : onPump_(std::move(onPump))
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            // The gauge has stepped only once the run has started its lines.
            if (MainForm->Gauge1->Progress() > 0 && MainForm->Gauge1->PercentDone() < 100) {
                // Counted so that a test can assert that it looked into the run at all; without
                // that, a check such as "never enabled while pumping" would pass on a probe that
                // never fired.
                ++pumps;
                onPump_();
            }
        });
        // A timer of zero milliseconds fires on each pass through the event loop, so it needs no
        // guess about how long a run takes.
        timer_.start(0);
    }
    int pumps = 0;

private:
    std::function<void()> onPump_;
    QTimer timer_;
};

// The quote in front of the date shifts everything by one: the 5th and 8th character of this
// record are the digits 5 and 1 of 1985-01-02 and not its dashes, so a rewrite by position would
// destroy digits.
const QByteArray kNoDate = "\"Date\",\"Open\"\r\n\"1985-01-02\",3.18,3.2,3.1,3.15\r\n";

// The caller gets ownership of the result; the tests pass it straight to dropOnForm, which deletes
// it.
QMimeData *localFiles(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Drags the data over the form and drops it there, as the platform hands a drop to the
// widget under the pointer: whether the form took the drag, and then the drop.
bool dropOnForm(QMimeData *data)
{
    // Takes ownership, so the data is gone when this function returns. A form that converts later
    // must have taken the paths out during the drop event.
    const std::unique_ptr<QMimeData> owned(data);
    const QPoint where = MainForm->Gauge1->geometry().center();
    QDragEnterEvent enter(where, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &enter);
    // A refused drag is never followed by a drop, so the function stops here and a test reads
    // false as "not taken".
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(where, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &drop);
    return drop.isAccepted();
}

// Notes the name the open-file dialog offers and cancels it.
ModalAnswerer::Answer noteOfferedName(QString &offered)
{
    return [&offered](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY2(dialog, "expected the open-file dialog");
        // value(0) gives an empty string when nothing is selected, where indexing the list would
        // be out of range.
        offered = dialog->selectedFiles().value(0);
        dialog->reject();
    };
}

} // namespace

// The private slots are the test functions; one whose name ends in _data fills the table of rows
// for the function of the same name without the suffix. As the class has Q_OBJECT and is defined
// in a .cpp, the moc output has to be included at the end.
class MainFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        MainForm = new TMainForm;
        MainForm->show();
        // The window must be active before a test starts: QApplication::focusWidget() gives null
        // while no window of the application has the keyboard focus, and the key tests send their
        // keys to it.
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
    }
    void cleanup()
    {
        // Deleting the form here drops its gauge, memo and chosen file name, so the state left by
        // one test can't reach the next.
        delete MainForm;
        MainForm = nullptr;
    }

    void initialState()
    {
        QCOMPARE(MainForm->windowTitle(), QStringLiteral("varnu to brelloc csv"));
        QCOMPARE(MainForm->Gauge1->PercentDone(), 0);
        QCOMPARE(MainForm->Button1->text(), QStringLiteral("Open"));
        QCOMPARE(QApplication::focusWidget(), MainForm->Button1);
        QVERIFY(!MainForm->Memo1->inView());
        // The memo's text lives in its line buffer. The document the widget paints from stays
        // empty while the memo is out of view, which is why the two checks differ.
        QCOMPARE(textOf(MainForm->Memo1->lines()), QStringLiteral("Memo1"));
        QVERIFY(MainForm->Memo1->document()->isEmpty());

        // An empty bar: white all along a row inside the border.
        const QImage gauge = MainForm->Gauge1->grab().toImage();
        // Starts at 1 and stops before the last column to leave out the border on both sides.
        for (int x = 1; x < gauge.width() - 1; ++x)
            QCOMPARE(qGray(gauge.pixel(x, 2)), 255);

        // The memo comes after the button in the tab order.
        QTest::keyClick(MainForm->Button1, Qt::Key_Tab);
        // The memo takes the focus even though it lies out of view. That is why other tests check
        // that a run hands the focus back to the button.
        QCOMPARE(QApplication::focusWidget(), MainForm->Memo1);
    }

    void layoutFollowsTheTextHeight_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("designed");
        QTest::newRow("client area") << "MainForm" << QRect(0, 0, 154, 38);
        QTest::newRow("Gauge1") << "Gauge1" << QRect(63, 8, 83, 25);
        QTest::newRow("Button1") << "Button1" << QRect(8, 8, 49, 25);
        // The top of 39 lies just below the client height of 38, so at its normal size the form
        // doesn't show the memo; it comes into view when the form is maximised.
        QTest::newRow("Memo1") << "Memo1" << QRect(119, 39, 194, 369);
    }
    void layoutFollowsTheTextHeight()
    {
        QFETCH(QString, name);
        QFETCH(QRect, designed);
        const int textHeight = QFontMetrics(MainForm->font()).height();
        // Scales from a text height of 13, rounded to the nearest pixel by adding 6 before the
        // integer division. At a height of 16 the width 154 gives (2464 + 6) / 13 = 190, where
        // plain division would give 189; at 13 a value stays as it is.
        const auto scale = [textHeight](int value) { return (value * textHeight + 6) / 13; };
        // findChild searches only the descendants, so the form itself has to be picked out by its
        // own name.
        QWidget *widget = name == MainForm->objectName() ? MainForm : MainForm->findChild<QWidget *>(name);
        QVERIFY(widget);
        // The form's position on the screen is up to the window manager, so only its size is
        // compared, put at the origin to fit the row's rectangle.
        const QRect actual = widget == MainForm ? QRect(QPoint(0, 0), MainForm->size()) : widget->geometry();
        QCOMPARE(actual,
                 QRect(scale(designed.x()), scale(designed.y()), scale(designed.width()), scale(designed.height())));
    }

    // Main.ui is read twice: by uic for this form, and by the generator for the Win32 form.
    void theGeneratedDescriptionMatchesTheForm()
    {
        QCOMPARE(QString::fromUtf8(kMainFormDescription.caption), MainForm->windowTitle());
        QCOMPARE(QString::fromUtf8(kMainFormDescription.className), QStringLiteral("TMainForm"));
        QCOMPARE(QString::fromUtf8(kMainFormDescription.fontFamily), QStringLiteral("Tahoma"));
        QCOMPARE(kMainFormDescription.fontPointSize, 8);
        const int textHeight = QFontMetrics(MainForm->font()).height();
        const FormSize client = FormScaling::ToTextHeight(kMainFormDescription.clientSize, textHeight);
        QCOMPARE(MainForm->size(), QSize(client.width, client.height));

        QStringList created;
        // children() also holds objects that aren't widgets, so these are left out. The rest come
        // in the order of their creation, which makes the comparison below check the order of the
        // controls and not only their names.
        for (QObject *child : MainForm->children())
            if (child->isWidgetType())
                created << child->objectName();
        QStringList described;
        for (const ControlDescription &control : kMainFormDescription.controls) {
            const QString name = QString::fromUtf8(control.name);
            described << name;
            auto *widget = MainForm->findChild<QWidget *>(name);
            QVERIFY2(widget, qPrintable(name));
            // inherits() wants a zero-terminated string. The name is given by pointer and length,
            // so it is copied into a QByteArray, which adds the terminator.
            QVERIFY(widget->inherits(QByteArray(control.className.data(), qsizetype(control.className.size()))));
            const FormRect r = FormScaling::ToTextHeight(control.bounds, textHeight);
            QCOMPARE(widget->geometry(), QRect(r.left, r.top, r.width, r.height));
        }
        QCOMPARE(described, created);

        // The fixed indices rely on the order just compared: 1 is Button1 and 2 is Memo1, which
        // leaves 0 for the gauge.
        QCOMPARE(QString::fromUtf8(kMainFormDescription.controls[1].text), MainForm->Button1->text());
        QCOMPARE(QString::fromUtf8(kMainFormDescription.controls[2].text), textOf(MainForm->Memo1->lines()));
        QCOMPARE(kMainFormDescription.controls[0].tabOrder, -1);
        QCOMPARE(kMainFormDescription.controls[1].tabOrder, 0);
        QCOMPARE(kMainFormDescription.controls[2].tabOrder, 1);
    }

    void theFrameIsFixedButCanBeMaximised()
    {
        const FormSize client = FormScaling::ToTextHeight(kMainFormDescription.clientSize,
                                                          QFontMetrics(MainForm->font()).height());
        const QSize designed(client.width, client.height);
        QCOMPARE(MainForm->size(), designed);
        QCOMPARE(MainForm->minimumSize(), designed);
        QVERIFY(MainForm->windowFlags() & Qt::WindowMaximizeButtonHint);

        // As a window manager would after a drag on the frame.
        MainForm->resize(designed * 2);
        // The form goes back to its size by itself, perhaps only after some events, hence the
        // wait. A maximum size can't be what holds it, as the check after maximising shows.
        QTRY_COMPARE(MainForm->size(), designed);

        MainForm->showMaximized();
        QTRY_VERIFY(MainForm->Memo1->inView());
        // Size hints are what a window manager goes by: they must let the window grow.
        const QSize screen = MainForm->screen()->availableSize();
        // expandedTo takes the larger value in each direction, so the result equals the maximum
        // size only if that is at least as large as the screen in both.
        QCOMPARE(MainForm->maximumSize().expandedTo(screen), MainForm->maximumSize());
        // Only now does the document get the text that the line buffer has held all along.
        QTRY_COMPARE(MainForm->Memo1->toPlainText(), QStringLiteral("Memo1"));
        QVERIFY(MainForm->width() > designed.width());
        // Below the gauge and to the right of the button.
        QVERIFY(MainForm->Memo1->geometry().top() > MainForm->Gauge1->geometry().bottom());
        QVERIFY(MainForm->Memo1->geometry().left() > MainForm->Button1->geometry().right());

        MainForm->showNormal();
        QTRY_COMPARE(MainForm->size(), designed);
        QVERIFY(!MainForm->Memo1->inView());
    }

    // What a screen reader finds: a frame named by the caption, holding the gauge as a
    // progress bar and the button.
    void screenReadersFindTheFormAsAFrame()
    {
        // Qt keeps one interface per object and owns it, so the pointers can be compared with
        // parent() and must not be deleted here.
        QAccessibleInterface *form = QAccessible::queryAccessibleInterface(MainForm);
        QVERIFY(form);
        QCOMPARE(form->role(), QAccessible::Window);
        QCOMPARE(form->text(QAccessible::Name), QStringLiteral("varnu to brelloc csv"));
        QAccessibleInterface *gauge = QAccessible::queryAccessibleInterface(MainForm->Gauge1);
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(MainForm->Button1);
        // The parent must be the form itself; another widget put in between would show up here as
        // a further level for the screen reader.
        QCOMPARE(gauge->parent(), form);
        QCOMPARE(gauge->role(), QAccessible::ProgressBar);
        QCOMPARE(gauge->text(QAccessible::Name), QStringLiteral("Progress"));
        QCOMPARE(gauge->text(QAccessible::Value), QStringLiteral("0%"));
        QCOMPARE(button->parent(), form);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Open"));
        QVERIFY(button->state().focused);
    }

    // Without a mouse: the focus starts on Open, and Space or Enter presses it.
    void keysAloneDriveARun_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        // Qt has separate codes for the main Enter key, Key_Return, and the one on the keypad,
        // Key_Enter, so both need a row.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void keysAloneDriveARun()
    {
        QFETCH(int, key);
        const QString path = fixture(kVarnu);
        // Must stand before the key press: the press doesn't return until the dialog has been
        // answered from within its own event loop.
        ModalAnswerer answerer{typeFileName(path)};
        QCOMPARE(QApplication::focusWidget(), MainForm->Button1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        QCOMPARE(contentOf(path), kBrelloc);
        QCOMPARE(QAccessible::queryAccessibleInterface(MainForm->Gauge1)->text(QAccessible::Value),
                 QStringLiteral("100%"));
        // Asks the form and not the application: this names the child that has the focus within
        // the window, and holds even if the window isn't active again yet after the dialog.
        QCOMPARE(MainForm->focusWidget(), MainForm->Button1);
        QVERIFY(answerer.allAnswered());
        QVERIFY(answerer.unexpected().isEmpty());
    }

    // Esc cancels the dialog, Enter closes the box that says so, and the focus is back on Open.
    void escapeAndEnterAnswerTheDialogAndTheBox()
    {
        BoxSeen seen;
        ModalAnswerer answerer{escapeDialog(), pressEnter(seen)};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("File Not Loaded!"));
        QVERIFY(answerer.allAnswered());
        QVERIFY(answerer.unexpected().isEmpty());
        QTRY_COMPARE(MainForm->focusWidget(), MainForm->Button1);
    }

    // Enter alone presses the focused button, and nothing else does.
    void enterElsewhereStartsNothing()
    {
        // With no answers given, a modal window that comes up counts as unexpected, which is how
        // the test would notice that a key had opened the dialog.
        ModalAnswerer answerer{};
        QTest::keyClick(MainForm->Button1, Qt::Key_Return, Qt::ControlModifier);
        MainForm->Memo1->setFocus();
        QTest::keyClick(MainForm->Memo1, Qt::Key_Return);
        // Gives an opening that was only queued by the keys the chance to happen before the check.
        QCoreApplication::processEvents();
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void aRunConvertsTheFileInPlace()
    {
        const QString path = fixture(kVarnu);
        ModalAnswerer answerer{typeFileName(path)};
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

        QCOMPARE(contentOf(path), kBrelloc);
        QCOMPARE(MainForm->Gauge1->PercentDone(), 100);
        QVERIFY(MainForm->Button1->isEnabled());
        // Disabling the button must not leave the focus in the memo out of view.
        QCOMPARE(MainForm->focusWidget(), MainForm->Button1);
        QVERIFY(!MainForm->Memo1->isReadOnly());
        QCOMPARE(textOf(MainForm->Memo1->lines()), QString::fromLatin1(kBrelloc));
        // Out of view, the memo keeps no document of the text.
        QCoreApplication::processEvents();
        QVERIFY(MainForm->Memo1->document()->isEmpty());
        QVERIFY(answerer.allAnswered());
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void theButtonIsDisabledWhileTheRunPumps()
    {
        // Three records instead of one keep the gauge between its two ends for a while; RunProbe
        // calls back only then.
        const QString path = fixture(kVarnu + "2020-01-13,1,2,3,4,5\r\n2020-01-14,1,2,3,4,5\r\n");
        ModalAnswerer answerer{typeFileName(path)};
        int enabledWhilePumping = 0;
        int editableWhilePumping = 0;
        RunProbe probe([&] {
            // Adds 1 for each look that finds the button enabled, so 0 at the end means that no
            // look did.
            enabledWhilePumping += MainForm->Button1->isEnabled();
            editableWhilePumping += !MainForm->Memo1->isReadOnly();
            // A click now must not start a second run; it would open a second dialog.
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
        });
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

        QVERIFY(probe.pumps > 0);
        QCOMPARE(enabledWhilePumping, 0);
        QCOMPARE(editableWhilePumping, 0);
        QVERIFY(MainForm->Button1->isEnabled());
        // The answerer had one answer, for the first dialog. A second dialog, opened by a click
        // from the probe, would be listed here.
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void cancelShowsFileNotLoadedAndChangesNothing()
    {
        // A new gauge stands at 0, which couldn't be told from a gauge that was reset. With 40 the
        // check below proves that a cancel doesn't touch it.
        MainForm->Gauge1->SetProgress(40);
        BoxSeen seen;
        ModalAnswerer answerer{cancelDialog(), pressOk(seen)};
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("File Not Loaded!"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.title, kTestTitle);
        QCOMPARE(seen.buttons, QMessageBox::Ok);
        QCOMPARE(MainForm->Gauge1->Progress(), 40);
        QVERIFY(MainForm->Button1->isEnabled());
        QCOMPARE(textOf(MainForm->Memo1->lines()), QStringLiteral("Memo1"));
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void aMissingFileGivesTheOpenErrorAndTheButtonComesBack()
    {
        const QString path = dir.filePath(QStringLiteral("missing.csv"));
        BoxSeen seen;
        ModalAnswerer answerer{typeFileName(path), pressOk(seen)};
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("Cannot open file \"%1\". No such file or directory.").arg(path));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, kTestTitle);
        QVERIFY(MainForm->Button1->isEnabled());
        QVERIFY(!MainForm->Memo1->isReadOnly());
        QCOMPARE(textOf(MainForm->Memo1->lines()), QStringLiteral("Memo1"));
        // A failed load must not leave an empty file behind under the name that was asked for.
        QVERIFY(!QFile::exists(path));
        QVERIFY(answerer.unexpected().isEmpty());
    }

    // Closing only asks the program to end once the click has returned to the main loop,
    // so the click runs inside the application's own loop here.
    void closingDuringARunStillWritesTheFile()
    {
        const QString path = fixture(kVarnu + "2020-01-13,1,2,3,4,5\r\n2020-01-14,1,2,3,4,5\r\n");
        ModalAnswerer answerer{typeFileName(path)};
        bool closed = false;
        bool shownAfterClose = false;
        RunProbe probe([&] {
            // The probe fires several times in a run, but the form is to be closed once; later
            // calls find closed already true and return.
            if (std::exchange(closed, true))
                return;
            MainForm->close();
            shownAfterClose = MainForm->isVisible();
        });

        // The way out if the close request doesn't end the loop: the timer then ends it with 1, so
        // the test fails on the exit code instead of hanging.
        QTimer stopAfterClick;
        stopAfterClick.setSingleShot(true);
        connect(&stopAfterClick, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        // Queued, so that the click starts once exec() below is running. The fallback timer starts
        // only after the click has returned, that is, after the whole run.
        QTimer::singleShot(0, MainForm, [&] {
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
            stopAfterClick.start(0);
        });
        const int exitCode = QApplication::exec();

        QVERIFY(closed);
        QVERIFY(shownAfterClose);
        // 0 means that the request to close ended the loop, and not the fallback timer with its 1.
        QCOMPARE(exitCode, 0);
        QCOMPARE(contentOf(path), kBrelloc + "2020.01.13,00:00,1,2,3,4\r\n2020.01.14,00:00,1,2,3,4\r\n");
        QVERIFY(MainForm->isVisible());
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void maximisingShowsTheConvertedText()
    {
        const QString path = fixture(kVarnu);
        ModalAnswerer answerer{typeFileName(path)};
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
        QCOMPARE(contentOf(path), kBrelloc);

        MainForm->showMaximized();
        // A document has plain \n as its line break, so the \r\n of the file and the line buffer
        // shows up as \n here.
        QTRY_COMPARE(MainForm->Memo1->toPlainText(), QStringLiteral("2020.01.10,00:00,10.5,11,10.1,10.9\n"));
        QVERIFY(MainForm->Memo1->inView());
    }

    // A run that fails, in the load or in the save, leaves the form as the error found it,
    // shows the error once, and the next run works.
    void aFailedRunLeavesTheFormReadyForTheNext()
    {
        // The three scenes below use the same path one after another, and each leaves the name in
        // the state the next one needs. Their blocks also end an answerer or a probe before the
        // next scene sets up its own.
        const QByteArray threeRecords = kVarnu + "2020-01-13,1,2,3,4,5\r\n2020-01-14,1,2,3,4,5\r\n";
        const QByteArray converted = kBrelloc + "2020.01.13,00:00,1,2,3,4\r\n2020.01.14,00:00,1,2,3,4\r\n";
        const QString path = fixture(threeRecords);
        {
            // The file turns into a folder while the lines are rewritten: the save fails, since
            // the name no longer names the file that was read.
            BoxSeen seen;
            ModalAnswerer answerer{typeFileName(path), pressOk(seen)};
            RunProbe probe([&] {
                // True only at the first call: after it the path is a folder, which later calls
                // leave alone.
                if (QFile::exists(path) && !QFileInfo(path).isDir()) {
                    QFile::remove(path);
                    QDir().mkdir(path);
                }
            });
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

            QCOMPARE(seen.text,
                     QStringLiteral(
                         "Cannot create file \"%1\". The file was changed by another program during the conversion.")
                         .arg(path));
            QVERIFY(answerer.allAnswered());
            QVERIFY(answerer.unexpected().isEmpty());
            QVERIFY(MainForm->Button1->isEnabled());
            // The failure comes in the save, after all lines have been rewritten, so the gauge is
            // full and the memo holds the converted text although nothing was written.
            QCOMPARE(MainForm->Gauge1->PercentDone(), 100);
            QCOMPARE(textOf(MainForm->Memo1->lines()), QString::fromLatin1(converted));
            // Frees the name for the file of the next scene. As rmdir removes only an empty
            // folder, it also shows that the failed save put nothing into it.
            QVERIFY(QDir().rmdir(path));
        }
        {
            // A text the buffer refuses: the load fails and the gauge stays where it was.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The length of 6 has to be given: without it the text would end at the first zero
            // byte, after the h.
            file.write(QByteArray("h\0\r\0\n\0", 6));
            file.close();
            BoxSeen seen;
            ModalAnswerer answerer{typeFileName(path), pressOk(seen)};
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

            QVERIFY(seen.text.startsWith(QStringLiteral("Cannot convert file \"%1\".").arg(path)));
            QVERIFY(answerer.unexpected().isEmpty());
            QVERIFY(MainForm->Button1->isEnabled());
            // Still the 100 of the scene before, since the load fails before the gauge is set back
            // for a new run.
            QCOMPARE(MainForm->Gauge1->PercentDone(), 100);
            QCOMPARE(contentOf(path), QByteArray("h\0\r\0\n\0", 6));
        }
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(threeRecords);
            // Closing writes out what QFile still buffers; the run would otherwise read an
            // incomplete file.
            file.close();
            ModalAnswerer answerer{typeFileName(path)};
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

            QCOMPARE(contentOf(path), converted);
            QVERIFY(answerer.allAnswered());
            QVERIFY(answerer.unexpected().isEmpty());
            QVERIFY(MainForm->Button1->isEnabled());
        }
    }

    // A file dropped on the form is converted as Open converts it, and the dialog offers it
    // next; several are converted one after another.
    void aDroppedFileIsConvertedAsOpenWould()
    {
        QVERIFY(MainForm->acceptDrops());
        // The memo, in view once the form is maximised, leaves drops to the form.
        QVERIFY(!MainForm->Memo1->acceptDrops());
        const QString first = fixture(kVarnu);
        const QString second = fixture(kVarnu);
        {
            ModalAnswerer answerer{};
            QVERIFY(dropOnForm(localFiles({first, second})));
            // Waits for the last file. The files are converted in order, so once the second is
            // done the first must be too and can be compared without waiting.
            QTRY_COMPARE(contentOf(second), kBrelloc);
            QCOMPARE(contentOf(first), kBrelloc);
            QCOMPARE(MainForm->Gauge1->PercentDone(), 100);
            QCOMPARE(textOf(MainForm->Memo1->lines()), QString::fromLatin1(kBrelloc));
            QVERIFY(MainForm->Button1->isEnabled());
            QCOMPARE(MainForm->focusWidget(), MainForm->Button1);
            QVERIFY(answerer.unexpected().isEmpty());
        }
        QString offered;
        BoxSeen seen;
        // The offered name is read and the dialog cancelled, so the "File Not Loaded!" box follows
        // and needs an answer of its own.
        ModalAnswerer answerer{noteOfferedName(offered), pressOk(seen)};
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
        QCOMPARE(offered, second);
        QCOMPARE(seen.text, QStringLiteral("File Not Loaded!"));
        QVERIFY(answerer.unexpected().isEmpty());
    }

    // A file whose first record starts with no date: the question box, Esc as No, Yes converts.
    void aFileWithoutADateIsConvertedOnlyAfterYes()
    {
        const QString path = fixture(kNoDate);
        // The box quotes the first 20 characters of the record: the quoted date has 12, then a
        // comma, 3.18, a comma and "3." make 20. The doubled quote at the front is the question's
        // own followed by the record's.
        const QString question =
            QStringLiteral("The first record of \"%1\" does not start with a date (it starts with "
                           "\"\"1985-01-02\",3.18,3.\"). Converting it overwrites the 5th and 8th character of "
                           "every record. Convert it anyway?")
                .arg(path);
        MainForm->Gauge1->SetProgress(40);
        {
            BoxSeen seen;
            ModalAnswerer answerer{typeFileName(path), pressEscape(seen)};
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

            QCOMPARE(seen.text, question);
            QCOMPARE(seen.title, kTestTitle);
            QCOMPARE(seen.icon, QMessageBox::Question);
            QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(seen.defaultButton, QMessageBox::No);
            QCOMPARE(seen.escapeButton, QMessageBox::No);
            // The question quotes text from the file. As plain text it is shown as it stands,
            // where rich text would interpret tags in it.
            QCOMPARE(seen.textFormat, Qt::PlainText);
            QCOMPARE(contentOf(path), kNoDate);
            QCOMPARE(MainForm->Gauge1->Progress(), 40);
            QCOMPARE(textOf(MainForm->Memo1->lines()), QStringLiteral("Memo1"));
            QVERIFY(MainForm->Button1->isEnabled());
            QVERIFY(answerer.allAnswered());
            QVERIFY(answerer.unexpected().isEmpty());
        }
        BoxSeen seen;
        // The same file comes again, this time by a drop, to show that both ways ask the same
        // question. The No before left the file as it was, so the question is due again.
        ModalAnswerer answerer{pressYes(seen)};
        QVERIFY(dropOnForm(localFiles({path})));
        QTRY_VERIFY(answerer.allAnswered());
        QTRY_VERIFY(contentOf(path) != kNoDate);
        QCOMPARE(seen.text, question);
        QVERIFY(answerer.unexpected().isEmpty());
    }

    // What is no local file is refused in an error box that shows it as it is.
    void whatIsNoFileIsRefusedInABox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        // The path is known only when the test runs, so the row leaves the text empty and the test
        // fills it in.
        QTest::newRow("a folder") << "folder" << QString();
        QTest::newRow("an address") << "address" << "https://example.org/prices.csv";
        // The row expects a backslash and a t, while the test drops a real tab: control characters
        // are escaped for the box, but the tags stay as they are.
        QTest::newRow("a text like markup") << "text" << "<b>2020-01-10</b>\\t1";
    }
    void whatIsNoFileIsRefusedInABox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        auto *data = new QMimeData;
        if (kind == QLatin1String("folder")) {
            shown = dir.filePath(QStringLiteral("records"));
            QVERIFY(QDir().mkdir(shown));
            data->setUrls({QUrl::fromLocalFile(shown)});
        } else if (kind == QLatin1String("address")) {
            data->setUrls({QUrl(shown)});
        } else {
            data->setText(QStringLiteral("<b>2020-01-10</b>\t1"));
        }
        BoxSeen seen;
        ModalAnswerer answerer{pressOk(seen)};
        // The form does take the drop and then explains in a box why it can't use it. During a
        // run, by contrast, it refuses the drag itself and shows nothing.
        QVERIFY(dropOnForm(data));
        QTRY_VERIFY(seen.shown);

        QCOMPARE(seen.text, QStringLiteral("Only files can be converted: \"%1\" is not a file.").arg(shown));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, kTestTitle);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QCOMPARE(textOf(MainForm->Memo1->lines()), QStringLiteral("Memo1"));
        QVERIFY(MainForm->Button1->isEnabled());
        QVERIFY(answerer.unexpected().isEmpty());
    }

    // While a run goes on, a drag over the form is refused, as a click on the button is.
    void aDropDuringARunIsRefused()
    {
        const QString path = fixture(kVarnu + "2020-01-13,1,2,3,4,5\r\n2020-01-14,1,2,3,4,5\r\n");
        const QString other = fixture(kVarnu);
        ModalAnswerer answerer{typeFileName(path)};
        int taken = 0;
        RunProbe probe([&] { taken += dropOnForm(localFiles({other})); });
        QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
        // If a drop had been queued in spite of the refusal, it would be handled here and change
        // the other file before the check.
        QCoreApplication::processEvents();

        QVERIFY(probe.pumps > 0);
        QCOMPARE(taken, 0);
        QCOMPARE(contentOf(other), kVarnu);
        QCOMPARE(contentOf(path), kBrelloc + "2020.01.13,00:00,1,2,3,4\r\n2020.01.14,00:00,1,2,3,4\r\n");
        QVERIFY(answerer.unexpected().isEmpty());
    }

private:
    QString fixture(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("fixture %1.csv").arg(++fixtures));
        QFile file(path);
        // A helper that returns a value can't use QVERIFY, which returns nothing on failure, so it
        // stops the whole program: no test makes sense without its file.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Made once for the whole test object and removed with its contents when that is destroyed.
    // init checks that it could be created.
    QTemporaryDir dir;
    // Never set back, so no test finds a file of an earlier one under its own name.
    int fixtures = 0;
};

int main(int argc, char **argv)
{
    return runGuiTest<MainFormTest>(argc, argv);
}

#include "MainFormTest.moc"
