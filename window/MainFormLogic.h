#pragma once

#include <functional>
#include <string>

class LineList;
class ProgressGauge;

// What each platform's main form supplies to the behaviour below: its controls and the
// application's services, in the terms the behaviour needs. Texts are UTF-8.
class MainFormView
{
public:
    // Shows OpenDialog1 modally; false when the user cancelled.
    virtual bool ExecuteOpenDialog() = 0;
    // The name chosen last, as the file functions take it.
    virtual std::string ChosenFileName() const = 0;
    // A message box without an icon, captioned with the application's title.
    virtual void ShowMessage(const std::string &text) = 0;
    // A question box captioned with the application's title, with Yes and No; No is the
    // default and Esc answers it. True for Yes.
    virtual bool AskQuestion(const std::string &text) = 0;

    virtual void SetButtonEnabled(bool enabled) = 0;
    virtual bool ButtonHasFocus() const = 0;
    // Disabling the focused button passed the focus on within the form; this takes it back.
    virtual void ReturnFocusToButton() = 0;

    // Memo1 is read-only during a run and shows its new lines when the run is over.
    virtual void BeginMemoRun() = 0;
    virtual void EndMemoRun() = 0;
    virtual LineList &MemoLines() = 0;
    virtual ProgressGauge &Gauge() = 0;
    // A fresh pump for one run: lets the application process its pending messages, paced so
    // that the run may call it once per line.
    virtual std::function<void()> Pump() = 0;

    // Ends the program once the event handler now running has returned.
    virtual void TerminateApplication() = 0;

protected:
    ~MainFormView() = default;
};

// TMainForm's behaviour, written once for every platform: the click on Open and what a
// request to close does while a run is going on.
class MainFormLogic
{
public:
    explicit MainFormLogic(MainFormView &controls) : controls_(controls) {}

    // Asks for a file and converts it in place; the button is disabled for the run. A file
    // whose first line is already in the brelloc layout is converted again only when the
    // user says so: a second run drops its first record, and the dialog offers the last
    // name again.
    void Button1Click();

    // Whether the form may close now. During a run it stays, and the program ends once the
    // run has saved its file.
    bool CloseQuery();

    bool Running() const { return running_; }

private:
    class RunState;

    MainFormView &controls_;
    bool running_ = false;
};
