#pragma once

#include "GaugeState.h"

#include <QWidget>

class QPainter;

// A horizontal progress bar inside a one-pixel border, black on white, with the
// percentage centred over it in inverted colours. When it is drawn again and what a screen
// reader hears of it (as a progress bar, TGaugeAccessible) is GaugeState's to say.
class TGauge : public QWidget, public GaugeState
{
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)

public:
    explicit TGauge(QWidget *parent = nullptr);

    // The percentage as drawn: "42%".
    QString Text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect barRect(const QRect &inner) const;
    void drawBorder(QPainter &painter) const;
    void drawBackground(QPainter &painter, const QRect &inner) const;
    void drawBar(QPainter &painter, const QRect &bar) const;
    void drawInvertedText(QPainter &painter, const QRect &inner, const QRect &bar) const;
    void Repaint() override;
    // Qt passes the news on only while a screen reader listens.
    void AnnouncePercent(int percent) override;
};
