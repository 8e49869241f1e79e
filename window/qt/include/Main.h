#pragma once

#include "MainFormComponents.h"
#include "MainFormLogic.h"
#include "TForm.h"
#include "ToolkitMainFormView.h"
#include "ui_Main.h"

// The program's window: the Open button, the gauge that follows a run, the open-file
// dialog, and the memo below the visible area whose lines are the run's buffer.
class TMainForm : public TForm, public MainFormComponents
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);

    // Asks for a file and converts it in place.
    void Button1Click(QObject *Sender);

    // The client size the form keeps while it is not maximised.

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // A file dropped anywhere on the form is converted as Open would convert it.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void useWholePixelFont();
    void scaleToFont();

    Ui::TMainForm ui;
    ToolkitMainFormView controls_{*this};
    MainFormLogic logic_{controls_};
    QSize designedSize_;
    bool restorePending_ = false;
};

extern TMainForm *MainForm;
