#include "TForm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPushButton>

namespace {

QAccessibleInterface *FormAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(TForm::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    static const bool accessible = (QAccessible::installFactory(&FormAccessible), true);
    (void)accessible;
}

// Outside a dialog a push button leaves Enter to its window; on a form, as on a dialog,
// Enter presses the button that has the focus.
void TForm::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
