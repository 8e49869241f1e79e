/*
 * Checks what the user sees when a handler throws, how the open dialog keeps its last name, and
 * how often the message pump looks at its clock and processes events. The helper widgets and
 * objects throw or count when Qt delivers an event to them. Tests that open a dialog set up a
 * ModalAnswerer first, because the call that opens the dialog returns only after it is answered.
 * The pump tests move a clock variable by hand, so the counts do not depend on the machine's
 * speed.
 */
#include "GuiTest.h"

#include "Exception.h"
#include "MessagePump.h"
#include "TOpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <new>

namespace {

// A form with one button whose handler throws what it is given.
class ThrowingForm : public QWidget
{
public:
    ThrowingForm()
    {
        button = new QPushButton(QStringLiteral("Go"), this);
        button->resize(60, 25);
        bindEvent(button, &QPushButton::clicked, this, &ThrowingForm::click);
    }
    void click(QObject *sender)
    {
        // Counted before the throw, so a click whose handler fails still counts.
        ++clicks;
        QCOMPARE(sender, button);
        // An empty function means the click does nothing more.
        if (toThrow)
            toThrow();
    }

    QPushButton *button = nullptr;
    std::function<void()> toThrow;
    int clicks = 0;
};

// An object whose event handler throws, reached through Qt's own dispatch.
class ThrowingReceiver : public QObject
{
public:
    static constexpr QEvent::Type kThrow = QEvent::User;
    bool event(QEvent *event) override
    {
        // The throw comes before the count, so delivered shows just the events that went through
        // normally.
        if (event->type() == kThrow)
            throw Exception("Thrown from an event");
        ++delivered;
        return QObject::event(event);
    }
    int delivered = 0;
};

// Counts the events posted to it, to see when a pump processes them.
class Counter : public QObject
{
public:
    bool event(QEvent *event) override
    {
        // Other events go to QObject and are not counted, so count moves only for what post()
        // queued.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++count;
        return true;
    }
    // Qt's event queue takes ownership of the event and deletes it after delivery.
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    int count = 0;
};

using namespace std::chrono_literals;

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void errorBoxText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Stream write error"
                                << "Stream write error.";
        QTest::newRow("digit") << "between 1 and 2147483647"
                               << "between 1 and 2147483647.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        // The expected texts follow the last UTF-16 unit: one above the full stop (0x2E) gets a
        // stop added, others stay as they are. The slash is 0x2F, so "a/" becomes "a/."; the
        // hyphen is 0x2D, so "a-" is unchanged.
        QTest::newRow("slash, just after the stop") << "a/"
                                                    << "a/.";
        QTest::newRow("hyphen, just before the stop") << "a-"
                                                      << "a-";
        QTest::newRow("closing parenthesis") << "(x)"
                                             << "(x)";
        QTest::newRow("exclamation mark") << "Stop!"
                                          << "Stop!";
        QTest::newRow("blank") << "trailing "
                               << "trailing ";
        QTest::newRow("quote") << "file \"a\""
                               << "file \"a\"";
        QTest::newRow("non-ASCII letter") << "Größe"
                                          << "Größe.";
        // Two UTF-16 units, of which the last is 0xDE00, so it too lies above the full stop.
        QTest::newRow("character outside the BMP") << "\U0001F600"
                                                   << "\U0001F600.";
        // There is no last character to look at, and no stop is added.
        QTest::newRow("empty") << ""
                               << "";
    }
    void errorBoxText()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(TApplication::errorBoxText(message), shown);
    }

    void aThrowingClickHandlerEndsInTheErrorBox_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        // The thrown text has no final stop; the one shown here is added on the way to the box.
        QTest::newRow("run error") << 0 << "Cannot open file \"/x\". No such file or directory.";
        QTest::newRow("out of memory") << 1 << "Out of memory.";
        QTest::newRow("not a std::exception") << 2 << "Unknown error.";
    }
    void aThrowingClickHandlerEndsInTheErrorBox()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        ThrowingForm form;
        // One branch for each sort of throw: a toolkit exception with its own text, a standard
        // exception that must show a fixed text, and an int that a handler for std::exception
        // would not catch.
        form.toThrow = [kind] {
            if (kind == 0)
                throw Exception("Cannot open file \"/x\". No such file or directory");
            if (kind == 1)
                throw std::bad_alloc();
            throw 42;
        };
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        BoxSeen seen;
        // Must exist before the click: the box opens inside mouseClick, and the answerer's timer
        // closes it from the box's own event loop. Without it the click would not return.
        ModalAnswerer answerer{pressOk(seen)};
        QTest::mouseClick(form.button, Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, shown);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, kTestTitle);
        QCOMPARE(seen.buttons, QMessageBox::Ok);
        // The throw must not cut short the button's handling of the mouse release, or it would
        // stay drawn as pressed.
        QVERIFY(!form.button->isDown());

        // The program goes on: the next click runs the handler again.
        form.toThrow = nullptr;
        QTest::mouseClick(form.button, Qt::LeftButton);
        QCOMPARE(form.clicks, 2);
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void anExceptionFromAnyEventHandlerIsShown()
    {
        ThrowingReceiver receiver;
        BoxSeen seen;
        ModalAnswerer answerer{pressOk(seen)};
        // Posted, not sent, so the event is delivered by the event loop that QTRY_VERIFY runs,
        // with no handler of the test's own around it.
        QCoreApplication::postEvent(&receiver, new QEvent(ThrowingReceiver::kThrow));
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("Thrown from an event."));
        QCOMPARE(seen.icon, QMessageBox::Critical);

        // A type other than kThrow takes the normal path. The count becomes 1, not 2, since the
        // throwing event was not counted.
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + 1)));
        QTRY_COMPARE(receiver.delivered, 1);
        QVERIFY(answerer.unexpected().isEmpty());
    }

    void openDialogTakesAMissingNameAndOffersItAgain()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath(QStringLiteral("not there.csv"));
        QWidget owner;
        TOpenDialog dialog(&owner);

        QString offered;
        QString offeredFolder;
        // One answer for each execute() below, in that order. The second notes what the dialog
        // offers before rejecting it.
        ModalAnswerer answerer{
            typeFileName(missing),
            [&](QWidget *modal) {
                auto *fileDialog = qobject_cast<QFileDialog *>(modal);
                QVERIFY(fileDialog);
                offered = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
                offeredFolder = fileDialog->directory().absolutePath();
                fileDialog->reject();
            },
        };
        // The file does not exist, yet the dialog accepts the name; reporting it missing is left
        // to whoever opens it.
        QVERIFY(dialog.execute());
        QCOMPARE(dialog.fileName(), missing.toStdString());

        QVERIFY(!dialog.execute());
        QCOMPARE(offered, QStringLiteral("not there.csv"));
        QCOMPARE(offeredFolder, QDir(dir.path()).absolutePath());
        // Cancelling keeps the name from the earlier run.
        QCOMPARE(dialog.fileName(), missing.toStdString());
        QVERIFY(answerer.allAnswered());
        QVERIFY(answerer.unexpected().isEmpty());
    }

    // The pump runs on a clock of the test's own, so that no real time is involved.
    void pumpProcessesEventsOnlyOnceTheIntervalHasPassed()
    {
        MessagePump::Clock::time_point now{};
        int reads = 0;
        // The clock function holds now and reads by reference, so a change to now moves the pump's
        // time and each look at it is counted.
        MessagePump pump(10ms, [&] {
            ++reads;
            return now;
        });
        // Calls until the pump has looked at the clock twice more, whatever its stride (a
        // look that processes events reads it once more).
        const auto pumpUntilReadTwice = [&] {
            const int before = reads;
            // The limit ends the loop if the pump stops reading the clock; the check after it then
            // fails instead of hanging.
            for (long i = 0; i < 10'000'000 && reads < before + 2; ++i)
                pump();
            QVERIFY(reads >= before + 2);
        };
        Counter counter;

        counter.post();
        // The first call processes events at once, although the clock has not moved.
        pump();
        QCOMPARE(counter.count, 1);

        counter.post();
        // At 9 ms the interval of 10 ms is not over, so the event stays queued however often the
        // pump looks.
        now += 9ms;
        pumpUntilReadTwice();
        QCOMPARE(counter.count, 1);

        // Exactly 10 ms since the last processing is enough: the limit itself counts as passed.
        now += 1ms;
        pumpUntilReadTwice();
        QCOMPARE(counter.count, 2);
    }

    void pumpReadsTheClockLessOftenWhileCallsAreCheap()
    {
        MessagePump::Clock::time_point now{};
        int reads = 0;
        MessagePump pump(10ms, [&] {
            ++reads;
            return now;
        });
        // The clock stands still, so calls look free and the pump may skip more and more of them
        // between reads.
        for (int i = 0; i < 1'000'000; ++i)
            pump();
        QVERIFY2(reads < 100, qPrintable(QString::number(reads)));

        // Calls that suddenly take long bring the reads back to every call.
        Counter counter;
        const int before = reads;
        // The pump may still be skipping calls from the cheap phase, so this runs until it next
        // looks and finds that much time has gone by.
        for (long i = 0; i < 10'000'000 && reads == before; ++i) {
            now += 20ms;
            pump();
        }
        QVERIFY(reads > before);
        // From here each single call must read the clock and deliver its event; one skipped call
        // would leave count behind i + 1.
        for (int i = 0; i < 5; ++i) {
            counter.post();
            now += 20ms;
            pump();
            QCOMPARE(counter.count, i + 1);
        }
    }
};

int main(int argc, char **argv)
{
    return runGuiTest<ApplicationTest>(argc, argv);
}

#include "ApplicationTest.moc"
