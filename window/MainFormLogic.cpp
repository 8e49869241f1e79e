#include "MainFormLogic.h"

#include "ConvertFile.h"
#include "Exception.h"
#include "LayoutCheck.h"

#include <functional>
#include <string>

// What a run changes on the form, undone however the run ends.
class MainFormLogic::RunState
{
public:
    explicit RunState(MainFormLogic &logic) : logic_(logic), buttonHadFocus_(logic.controls_.ButtonHasFocus())
    {
        logic_.controls_.BeginMemoRun();
        logic_.controls_.SetButtonEnabled(false);
        logic_.running_ = true;
    }
    ~RunState()
    {
        logic_.controls_.EndMemoRun();
        logic_.controls_.SetButtonEnabled(true);
        if (buttonHadFocus_)
            logic_.controls_.ReturnFocusToButton();
        logic_.running_ = false;
    }
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;

private:
    MainFormLogic &logic_;
    bool buttonHadFocus_;
};

void MainFormLogic::Button1Click()
{
    if (!controls_.ExecuteOpenDialog()) {
        controls_.ShowMessage(kFileNotLoaded);
        return;
    }
    const RunState run(*this);
    // By reference: any copy the run makes of it keeps the one pacing.
    const std::function<void()> pump = controls_.Pump();
    const std::string fileName = controls_.ChosenFileName();
    // Asked of the text the run loaded: what it converts is what the question was about.
    ConvertFile(fileName, controls_.MemoLines(), controls_.Gauge(), std::cref(pump), [&](const LineStarts &starts) {
        return !StartsInBrellocLayout(starts.first) || controls_.AskQuestion(ConvertAgainQuestion(fileName));
    });
}

bool MainFormLogic::CloseQuery()
{
    if (!running_)
        return true;
    controls_.TerminateApplication();
    return false;
}
