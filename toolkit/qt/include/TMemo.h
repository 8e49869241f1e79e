#pragma once

#include "MemoLines.h"

#include <QPlainTextEdit>

// A multi-line text control whose lines are a LineList, the buffer a conversion run works
// on; MemoLines says when the document on screen is built from them. Out of view the
// document is left stale and is filled when the control is next painted or typed into; a
// run's new lines are shown from the event loop.
class TMemo : public QPlainTextEdit, public MemoLines
{
    Q_OBJECT
    // The form file sets the first lines through it.
    Q_PROPERTY(QString Lines READ linesProperty WRITE setLinesProperty)

public:
    explicit TMemo(QWidget *parent = nullptr);

    // Whether any part of the control can be seen in its window.
    bool inView() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QString linesProperty() const;
    void setLinesProperty(const QString &text);

    std::u16string ControlText() const override;
    void SetControlText(std::u16string_view text) override;
    bool ControlEmpty() const override;
    void SetControlReadOnly(bool readOnly) override;
    bool TextNeeded() const override { return inView(); }
    void ShowChangedLines() override;

    bool showPending_ = false;
};
