#include "TMemo.h"

#include <QScopedValueRollback>
#include <QTextDocument>

namespace {

QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string toU16(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<std::size_t>(text.size()));
}

} // namespace

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_)
            edited_ = true;
    });
}

LineList &TMemo::lines()
{
    if (edited_) {
        // The document's own paragraph and line separators become line breaks.
        QString text = document()->toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        lines_.SetText(toU16(text));
        edited_ = false;
    }
    return lines_;
}

QString TMemo::linesText() const
{
    return toQString(lines_.Text());
}

void TMemo::setLinesText(const QString &text)
{
    lines_.SetText(toU16(text));
    edited_ = false;
    linesChanged();
}

void TMemo::beginRun()
{
    lines();
    running_ = true;
    setReadOnly(true);
}

void TMemo::endRun()
{
    running_ = false;
    setReadOnly(false);
    linesChanged();
}

bool TMemo::inView() const
{
    return isVisible() && !visibleRegion().isEmpty();
}

void TMemo::linesChanged()
{
    stale_ = true;
    if (inView()) {
        scheduleShowLines();
    } else if (!document()->isEmpty()) {
        // Nobody sees the old text; its memory is better given back now.
        const QScopedValueRollback filling(filling_, true);
        clear();
    }
}

void TMemo::showLines()
{
    if (running_)
        return;
    QString text = toQString(lines_.Text());
    text.remove(u'\r');
    const QScopedValueRollback filling(filling_, true);
    setPlainText(text);
    stale_ = false;
    edited_ = false;
}

void TMemo::scheduleShowLines()
{
    if (showPending_ || running_)
        return;
    showPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showPending_ = false;
            if (stale_ && inView())
                showLines();
        },
        Qt::QueuedConnection);
}

// Coming into view shows up here first: a control outside its window's area is never
// painted. The text is filled in right after this paint rather than in the middle of it.
void TMemo::paintEvent(QPaintEvent *event)
{
    if (stale_)
        scheduleShowLines();
    QPlainTextEdit::paintEvent(event);
}

// The control can have the focus while out of view; what is typed then must land in the
// real text, not in a stale document.
void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (stale_)
        showLines();
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (stale_)
        showLines();
    QPlainTextEdit::inputMethodEvent(event);
}
