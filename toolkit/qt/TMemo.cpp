#include "TMemo.h"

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
    connect(this, &QPlainTextEdit::textChanged, this, [this] { ControlTextChanged(); });
}

QString TMemo::linesProperty() const
{
    return toQString(linesText());
}

void TMemo::setLinesProperty(const QString &text)
{
    setLinesText(toU16(text));
}

bool TMemo::inView() const
{
    return isVisible() && !visibleRegion().isEmpty();
}

// The document's own paragraph and line separators become line breaks.
std::u16string TMemo::ControlText() const
{
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return toU16(text);
}

void TMemo::SetControlText(std::u16string_view text)
{
    if (text.empty()) {
        clear();
        return;
    }
    QString shown = toQString(text);
    shown.remove(u'\r');
    setPlainText(shown);
}

bool TMemo::ControlEmpty() const
{
    return document()->isEmpty();
}

void TMemo::SetControlReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
}

// Shown from the event loop, once, however often the lines change before.
void TMemo::ShowChangedLines()
{
    if (showPending_ || Running())
        return;
    showPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            showPending_ = false;
            if (Stale() && inView())
                ShowLines();
        },
        Qt::QueuedConnection);
}

// Coming into view shows up here first: a control outside its window's area is never
// painted. The text is filled in right after this paint rather than in the middle of it.
void TMemo::paintEvent(QPaintEvent *event)
{
    if (Stale())
        ShowChangedLines();
    QPlainTextEdit::paintEvent(event);
}

// The control can have the focus while out of view; what is typed then must land in the
// real text, not in a stale document.
void TMemo::keyPressEvent(QKeyEvent *event)
{
    if (Stale())
        ShowLines();
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent *event)
{
    if (Stale())
        ShowLines();
    QPlainTextEdit::inputMethodEvent(event);
}
