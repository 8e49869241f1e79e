#include "TGauge.h"

#include "GaugeText.h"
#include "TGaugeAccessible.h"

#include <QAccessible>
#include <QPainter>

namespace {

const QColor kForeColor = Qt::black;
const QColor kBackColor = Qt::white;

} // namespace

TGauge::TGauge(QWidget *parent) : QWidget(parent)
{
    // Every pixel is painted here; nothing behind needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    static const bool accessible = (QAccessible::installFactory(&TGaugeAccessible::create), true);
    (void)accessible;
}

QString TGauge::Text() const
{
    return QString::fromStdString(GaugeText(PercentDone()));
}

void TGauge::Repaint()
{
    update();
}

void TGauge::AnnouncePercent(int percent)
{
    QAccessibleValueChangeEvent event(this, percent);
    QAccessible::updateAccessibility(&event);
}

void TGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    const QRect bar = barRect(inner);
    drawBorder(painter);
    drawBackground(painter, inner);
    drawBar(painter, bar);
    drawInvertedText(painter, inner, bar);
}

QRect TGauge::barRect(const QRect &inner) const
{
    return QRect(inner.topLeft(), QSize(BarWidth(inner.width()), inner.height()));
}

void TGauge::drawBorder(QPainter &painter) const
{
    painter.setPen(kForeColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TGauge::drawBackground(QPainter &painter, const QRect &inner) const
{
    painter.fillRect(inner, kBackColor);
}

void TGauge::drawBar(QPainter &painter, const QRect &bar) const
{
    if (!bar.isEmpty())
        painter.fillRect(bar, kForeColor);
}

// The text is drawn twice, each time clipped to one side of the bar's edge, so that it reads
// in the background colour on the bar and in the bar's colour beside it.
void TGauge::drawInvertedText(QPainter &painter, const QRect &inner, const QRect &bar) const
{
    const QString text = Text();
    const QRect empty(bar.right() + 1, inner.top(), inner.right() - bar.right(), inner.height());
    painter.setFont(font());

    painter.setClipRect(bar);
    painter.setPen(kBackColor);
    painter.drawText(inner, Qt::AlignCenter, text);

    painter.setClipRect(empty);
    painter.setPen(kForeColor);
    painter.drawText(inner, Qt::AlignCenter, text);
}
