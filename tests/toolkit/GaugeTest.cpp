/*
 * Checks the Qt gauge widget from outside: what a screen reader finds, how often it repaints and
 * announces, and which pixels it draws. Each test starts with a fresh gauge of fixed size and
 * font, made in init() and deleted in cleanup(). The drawing tests render it into an image and
 * sort pixels into black and white, so they need the fixed geometry given by the constants.
 */
#include "GuiTest.h"

#include "Exception.h"
#include "TGauge.h"

#include <QAccessible>
#include <QImage>

namespace {

// A border of one pixel on each side leaves 81 columns inside, numbered 1 to 81.
constexpr int kWidth = 83;
constexpr int kHeight = 25;
// Inside the border and above the text: only the bar or the background is drawn here.
constexpr int kBarRow = 2;

QImage drawn(TGauge &gauge)
{
    QImage image(gauge.size(), QImage::Format_RGB32);
    // A pixel the gauge leaves unpainted stays red, whose grey value is 87: neither black nor
    // white by the limits below, so it fails either check.
    image.fill(Qt::red);
    gauge.render(&image);
    return image;
}

// The limits of this and isWhite leave a gap from 64 to 192, so the smoothed edges of letters
// count as neither.
bool isBlack(QRgb pixel)
{
    return qGray(pixel) < 64;
}
bool isWhite(QRgb pixel)
{
    return qGray(pixel) > 192;
}

} // namespace

class GaugeTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, and cleanup() after it, also
    // when a check failed. Counters therefore start afresh in every run.
    void init()
    {
        gauge = new TGauge;
        gauge->resize(kWidth, kHeight);
        QFont font;
        // A size in pixels does not vary with the screen's resolution, which keeps the text clear
        // of kBarRow.
        font.setPixelSize(11);
        gauge->setFont(font);
    }
    void cleanup() { delete gauge; }

    void screenReadersFindAProgressBar_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("value");
        QTest::newRow("empty") << 100 << 0 << 0;
        // 425 of 1000 is 42.5%, rounded down to 42; 999 of 1000 stays at 99, so 100 is heard only
        // for a full gauge.
        QTest::newRow("a part") << 1000 << 425 << 42;
        QTest::newRow("just below full") << 1000 << 999 << 99;
        QTest::newRow("full") << 7 << 7 << 100;
    }
    void screenReadersFindAProgressBar()
    {
        QFETCH(int, max);
        QFETCH(int, progress);
        QFETCH(int, value);
        gauge->SetMaxValue(max);
        gauge->SetProgress(progress);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(gauge);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::ProgressBar);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Progress"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("%1%").arg(value));
        QAccessibleValueInterface *values = accessible->valueInterface();
        QVERIFY(values);
        // The accessible range is that of the percentage, 0 to 100, whatever maximum the gauge
        // itself has.
        QCOMPARE(values->minimumValue().toInt(), 0);
        QCOMPARE(values->maximumValue().toInt(), 100);
        QCOMPARE(values->currentValue().toInt(), value);

        // Nothing but a run moves the gauge.
        values->setCurrentValue(3);
        // Compared with the raw position, such as 425, not with the percentage.
        QCOMPARE(gauge->Progress(), progress);
    }

    void aNameGivenToTheWidgetIsTheOneHeard()
    {
        gauge->setAccessibleName(QStringLiteral("Conversion"));
        QCOMPARE(QAccessible::queryAccessibleInterface(gauge)->text(QAccessible::Name), QStringLiteral("Conversion"));
    }

    // Like the repaints: once per new percentage, so a run of any length is heard at most
    // 101 times, and never for a new maximum that leaves the percentage as it was.
    void announcesOnlyANewPercentage()
    {
        gauge->SetMaxValue(100000);
        QCOMPARE(gauge->announcements(), 0);
        for (int i = 0; i < 100000; ++i)
            gauge->SetProgress(gauge->Progress() + 1);
        // 1000 steps make one percent, so 100000 steps announce 1 to 100 once each.
        QCOMPARE(gauge->announcements(), 100);

        // The position stays at 100000, so the percentage falls from 100 to 50 and is announced.
        gauge->SetMaxValue(200000);
        QCOMPARE(gauge->announcements(), 101);
        // 100000 of 199999 is just over 50%, which still rounds down to 50, so nothing is
        // announced.
        gauge->SetMaxValue(199999);
        QCOMPARE(gauge->announcements(), 101);
        gauge->SetProgress(0);
        QCOMPARE(gauge->announcements(), 102);
    }

    void repaintsOnlyWhenThePercentageChanges()
    {
        gauge->SetMaxValue(1000);
        QCOMPARE(gauge->repaints(), 1);
        gauge->SetProgress(0);
        QCOMPARE(gauge->repaints(), 1);

        for (int i = 0; i < 1000; ++i)
            gauge->SetProgress(gauge->Progress() + 1);
        QCOMPARE(gauge->PercentDone(), 100);
        QCOMPARE(gauge->repaints(), 101);

        // 5000 is clamped to 1000, where the gauge already stands, and the maximum is the same
        // again, so neither call repaints.
        gauge->SetProgress(5000);
        gauge->SetMaxValue(1000);
        QCOMPARE(gauge->Progress(), 1000);
        QCOMPARE(gauge->repaints(), 101);

        // A lower maximum pulls the position down with it.
        gauge->SetMaxValue(500);
        QCOMPARE(gauge->Progress(), 500);
        // The gauge still shows 100%; the one repaint is for the changed maximum.
        QCOMPARE(gauge->repaints(), 102);
    }

    void refusesAMaximumBelowTheMinimum()
    {
        gauge->SetProgress(30);
        QVERIFY_THROWS_EXCEPTION(Exception, gauge->SetMaxValue(-1));
        QCOMPARE(gauge->MaxValue(), 100);
        QCOMPARE(gauge->Progress(), 30);
    }

    void barGrowsFromTheLeftInsideTheBorder_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("barWidth");
        // The inside is 81 pixels wide; the bar takes the whole-number share of it.
        QTest::newRow("empty") << 0 << 0;
        // 1% of 81 is 0.81, so no column is filled yet; 2% is 1.62 and fills one, 50% is 40.5 and
        // fills 40, 99% is 80.19 and fills 80.
        QTest::newRow("1%") << 1 << 0;
        QTest::newRow("2%") << 2 << 1;
        QTest::newRow("half") << 50 << 40;
        QTest::newRow("99%") << 99 << 80;
        QTest::newRow("full") << 100 << 81;
    }
    void barGrowsFromTheLeftInsideTheBorder()
    {
        QFETCH(int, progress);
        QFETCH(int, barWidth);
        gauge->SetProgress(progress);
        const QImage image = drawn(*gauge);

        for (const QPoint corner :
             {QPoint(0, 0), QPoint(kWidth - 1, 0), QPoint(0, kHeight - 1), QPoint(kWidth - 1, kHeight - 1)})
            QVERIFY2(isBlack(image.pixel(corner)), "border");
        // Column 0 is the border, so a bar of width n covers columns 1 to n. At 50 the last black
        // column is 40 and the first white one is 41.
        for (int x = 1; x < kWidth - 1; ++x) {
            const QRgb pixel = image.pixel(x, kBarRow);
            if (x <= barWidth)
                QVERIFY2(isBlack(pixel), qPrintable(QStringLiteral("bar at x=%1").arg(x)));
            else
                QVERIFY2(isWhite(pixel), qPrintable(QStringLiteral("background at x=%1").arg(x)));
        }
    }

    void textIsWhiteOverTheBarAndBlackBesideIt_data()
    {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("barWidth");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("half") << 50 << 40;
        QTest::newRow("full") << 100 << 81;
    }
    void textIsWhiteOverTheBarAndBlackBesideIt()
    {
        QFETCH(int, progress);
        QFETCH(int, barWidth);
        gauge->SetProgress(progress);
        const QImage image = drawn(*gauge);
        int whiteOnBar = 0;
        int blackBesideBar = 0;
        // Scans the rows below kBarRow down to the border, where the text lies. Inside the bar's
        // columns only text can be white, and beside the bar only text can be black.
        for (int y = kBarRow + 1; y < kHeight - 1; ++y) {
            for (int x = 1; x <= barWidth; ++x)
                whiteOnBar += isWhite(image.pixel(x, y));
            for (int x = barWidth + 1; x < kWidth - 1; ++x)
                blackBesideBar += isBlack(image.pixel(x, y));
        }
        // Each side is tested for being there at all. At 50% both counts must be above zero, so
        // the text has to cross the bar's edge at column 40. At 0 and 100 one loop has no columns,
        // and its count must stay 0.
        QCOMPARE(whiteOnBar > 0, barWidth > 0);
        QCOMPARE(blackBesideBar > 0, barWidth < kWidth - 2);
    }

private:
    // Owned by the test from init() to cleanup().
    TGauge *gauge = nullptr;
};

int main(int argc, char **argv)
{
    return runGuiTest<GaugeTest>(argc, argv);
}

#include "GaugeTest.moc"
