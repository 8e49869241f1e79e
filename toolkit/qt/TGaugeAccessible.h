#pragma once

#include <QAccessibleWidget>

class TGauge;

// What a screen reader finds of a gauge: a progress bar named "Progress" whose value is the
// percentage the gauge shows, 0 to 100, and whose value text is that percentage as drawn.
// The value cannot be set from outside.
class TGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TGaugeAccessible(TGauge *gauge);

    // The factory that gives every gauge this interface; installed by the first gauge.
    static QAccessibleInterface *create(const QString &className, QObject *object);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TGauge *gauge() const;
};
