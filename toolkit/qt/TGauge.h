#pragma once

#include "GaugeValue.h"
#include "ProgressGauge.h"

#include <QWidget>

class QPainter;

// A horizontal progress bar inside a one-pixel border, black on white, with the
// percentage centred over it in inverted colours. It repaints only when the whole-number
// percentage changes, so a run may step it once per line; a screen reader hears it as a
// progress bar (TGaugeAccessible), told of each new percentage, never of a step within one.
class TGauge : public QWidget, public ProgressGauge
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)

public:
    explicit TGauge(QWidget *parent = nullptr);

    int MinValue() const { return value_.MinValue(); }
    int MaxValue() const { return value_.MaxValue(); }
    int Progress() const override { return value_.Progress(); }
    int PercentDone() const { return value_.PercentDone(); }
    // The percentage as drawn: "42%".
    QString Text() const;

    void SetProgress(int value) override;
    void SetMaxValue(int value) override;

    // How often the gauge has asked to be drawn again, and how often it has told screen
    // readers of a new value (Qt passes that on only while one listens).
    long repaints() const { return repaints_; }
    long announcements() const { return announcements_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect barRect(const QRect &inner) const;
    void drawBorder(QPainter &painter) const;
    void drawBackground(QPainter &painter, const QRect &inner) const;
    void drawBar(QPainter &painter, const QRect &bar) const;
    void drawInvertedText(QPainter &painter, const QRect &inner, const QRect &bar) const;
    void changed();

    GaugeValue value_;
    long repaints_ = 0;
    int announcedPercent_ = 0;
    long announcements_ = 0;
};
