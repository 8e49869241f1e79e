/*
 * Answers accessibility queries about a gauge by reading the widget at each call, so no copy of
 * the value is kept here. Qt obtains the object from the factory and reaches the value methods
 * through interface_cast. The limits reported are GaugeState's shown range, matching the
 * percentage, not the gauge's own MinValue and MaxValue.
 */
#include "TGaugeAccessible.h"

#include "GaugeText.h"
#include "TGauge.h"

TGaugeAccessible::TGaugeAccessible(TGauge *gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar)
{}

QAccessibleInterface *TGaugeAccessible::create(const QString &className, QObject *object)
{
    // Both checks must pass before the cast below is valid; null leaves the object to Qt's other
    // factories.
    if (className == QLatin1StringView(TGauge::staticMetaObject.className()) && object && object->isWidgetType())
        return new TGaugeAccessible(static_cast<TGauge *>(object));
    return nullptr;
}

TGauge *TGaugeAccessible::gauge() const
{
    return static_cast<TGauge *>(widget());
}

void *TGaugeAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast shifts the pointer to the second base class, which a plain void pointer to this
    // would miss.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// A name set on the widget wins over the gauge's own.
QString TGaugeAccessible::text(QAccessible::Text type) const
{
    switch (type) {
    case QAccessible::Name:
        return widget()->accessibleName().isEmpty() ? QString::fromUtf8(kGaugeAccessibleName)
                                                    : widget()->accessibleName();
    case QAccessible::Value:
        return gauge()->Text();
    default:
        return QAccessibleWidget::text(type);
    }
}

QVariant TGaugeAccessible::currentValue() const
{
    return gauge()->PercentDone();
}

// The gauge follows a run; nothing else may move it.
void TGaugeAccessible::setCurrentValue(const QVariant &)
{}

QVariant TGaugeAccessible::maximumValue() const
{
    return GaugeState::kShownMax;
}

QVariant TGaugeAccessible::minimumValue() const
{
    return GaugeState::kShownMin;
}

QVariant TGaugeAccessible::minimumStepSize() const
{
    return 1;
}
