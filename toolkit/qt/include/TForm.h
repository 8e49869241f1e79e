#pragma once

#include <QWidget>

// A top-level window built from a form file. Qt knows a plain widget only as a part of a
// window, so a form brings its own accessible interface: a screen reader finds it as a frame
// named by its caption.
class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
