#pragma once

#include "MainFormComponents.h"
#include "MainFormLogic.h"
#include "TForm.h"
#include "ToolkitMainFormView.h"

#include <memory>
#include <string>
#include <vector>

// The program's window: the Open button, the gauge that follows a run, the open-file
// dialog, and the memo below the visible area whose lines are the run's buffer. Built from
// the settings of Main.ui.
class TMainForm : public TForm, public MainFormComponents
{
public:
    TMainForm();
    ~TMainForm() override;

    // Asks for a file and converts it in place.
    void Button1Click(Window *Sender);

protected:
    bool CloseQuery() override;
    void Resized() override;
    // A file dropped anywhere on the form is converted as Open would convert it.
    void FilesDropped(const std::vector<std::string> &paths) override;

private:
    // The components, owned by the form and destroyed before its window.
    std::unique_ptr<TGauge> gauge_;
    std::unique_ptr<TButton> button_;
    std::unique_ptr<TMemo> memo_;
    std::unique_ptr<TOpenDialog> openDialog_;
    ToolkitMainFormView controls_{*this};
    MainFormLogic logic_{controls_};
};

extern TMainForm *MainForm;
