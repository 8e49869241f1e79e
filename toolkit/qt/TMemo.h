#pragma once

#include "LineList.h"

#include <QPlainTextEdit>

// A multi-line text control whose lines are a LineList, the buffer a conversion run works
// on. The document on screen is only a view of those lines, and it is built only while the
// control is in view: a run over millions of lines must not pay for a text document that
// nobody sees. Out of view the document is left stale and is filled when the control is
// next painted or typed into.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Lines READ linesText WRITE setLinesText)

public:
    explicit TMemo(QWidget *parent = nullptr);

    // The lines as a run sees them, with any edits made in the control taken over first.
    LineList &lines();

    QString linesText() const;
    void setLinesText(const QString &text);

    // A run changes the lines behind the control's back; meanwhile the control is
    // read-only and shows what it showed before. Afterwards it shows the new lines, from
    // the event loop, if it is in view; otherwise it drops its document.
    void beginRun();
    void endRun();

    // Whether any part of the control can be seen in its window.
    bool inView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void linesChanged();
    void showLines();
    void scheduleShowLines();

    LineList lines_;
    bool stale_ = true;
    bool showPending_ = false;
    bool running_ = false;
    bool filling_ = false;
    bool edited_ = false;
};
