/*
 * Drives a memo through a real window and key events: its document stays empty while out of view,
 * a run's result shows only once the run ends, and typing reaches the lines. Each test starts from
 * a fresh window with the memo below its area and moves it into view where needed. Comparisons
 * that may need the event loop are retried until they hold or time out.
 */
#include "GuiTest.h"

#include "TMemo.h"

#include <QWidget>

namespace {

// The window is 50 pixels high, so a top edge at 60 leaves the memo wholly below it.
const QPoint kOutOfView(0, 60);
const QPoint kInView(0, 0);

} // namespace

// A memo in a small window, placed either inside the window's area or just below it.
class MemoTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        window = new QWidget;
        window->resize(120, 50);
        memo = new TMemo(window);
        memo->setGeometry(QRect(kOutOfView, QSize(120, 80)));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // The memo goes with its parent window.
    void cleanup() { delete window; }

    void outOfViewTheDocumentIsNotBuilt()
    {
        memo->setLinesText(u"first\nsecond");
        QCOMPARE(textOf(memo->lines()), QStringLiteral("first\r\nsecond"));
        memo->beginRun();
        memo->lines().SetText(u"run\r\nresult\r\n");
        memo->endRun();
        // Lets any fill waiting in the event loop happen before the document is checked for being
        // empty.
        QCoreApplication::processEvents();
        QVERIFY(!memo->inView());
        QVERIFY(memo->document()->isEmpty());

        memo->move(kInView);
        QTRY_COMPARE(memo->toPlainText(), QStringLiteral("run\nresult\n"));
    }

    void aRunInViewShowsItsResultWhenItEnds()
    {
        memo->move(kInView);
        memo->setLinesText(u"before");
        QTRY_COMPARE(memo->toPlainText(), QStringLiteral("before"));

        memo->beginRun();
        QTest::keyClicks(memo, QStringLiteral("typed"));
        memo->lines().SetText(u"after");
        // Painting at once gives the changed lines their chance to show too early.
        memo->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(memo->toPlainText(), QStringLiteral("before"));
        QCOMPARE(textOf(memo->lines()), QStringLiteral("after"));

        memo->endRun();
        QVERIFY(!memo->isReadOnly());
        QTRY_COMPARE(memo->toPlainText(), QStringLiteral("after"));
    }

    void typedTextBecomesTheLines()
    {
        memo->move(kInView);
        memo->setLinesText(u"one");
        QTRY_COMPARE(memo->toPlainText(), QStringLiteral("one"));
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("two"));
        QCOMPARE(textOf(memo->lines()), QStringLiteral("one\r\ntwo"));
        QCOMPARE(memo->lines().Count(), 2u);
    }

    void typingOutOfViewEditsTheLines()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        memo->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        memo->setLinesText(u"abc");
        QTest::keyClicks(memo, QStringLiteral("x"));
        // The cursor is at the start, so x lands before abc.
        QCOMPARE(textOf(memo->lines()), QStringLiteral("xabc"));
    }

private:
    QWidget *window = nullptr;
    TMemo *memo = nullptr;
};

int main(int argc, char **argv)
{
    return runGuiTest<MemoTest>(argc, argv);
}

#include "MemoTest.moc"
