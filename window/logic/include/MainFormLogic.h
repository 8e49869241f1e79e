#pragma once

#include "Pump.h"
#include <functional>
#include <string>
#include <vector>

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
    // Makes a name OpenDialog1's last chosen one, as if the user had picked it: the next
    // time the dialog offers it. UTF-8.
    virtual void ChooseFileName(const std::string &name) = 0;
    // A message box without an icon, captioned with the application's title.
    virtual void ShowMessage(const std::string &text) = 0;
    // A question box captioned with the application's title, with Yes and No; No is the
    // default and Esc answers it. True for Yes.
    virtual bool AskQuestion(const std::string &text) = 0;
    // The application's error box for the exception being handled, as after an event
    // handler that threw it.
    virtual void ShowCurrentException() = 0;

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
    virtual Pump EventPump() = 0;

    // Ends the program once the event handler now running has returned.
    virtual void TerminateApplication() = 0;

protected:
    ~MainFormView() = default;
};

// One thing dropped on the form, as the toolkit names it.
struct DroppedItem
{
    // UTF-8: a local path, or the address or text that was dropped.
    std::string name;
    // The path as the file functions take it; empty for what is no local path.
    std::string fileName;
};

// TMainForm's behaviour, written once for every platform: the click on Open, a drop, and
// what a request to close does while a run is going on.
class MainFormLogic
{
public:
    explicit MainFormLogic(MainFormView &controls) : controls_(controls) {}

    // Asks for a file and converts it in place; the button is disabled for the run. Where
    // the rewrite by position would lose data the user is asked first: a file whose first
    // line is already in the brelloc layout (a second run drops its first record, and the
    // dialog offers the last name again), and one whose first record does not start with a
    // date (the same rule as the command line's).
    void Button1Click();

    // Converts dropped files one after another, each as a click that chose it would: the
    // same questions, and the same box for an error, which does not stop the next file. The
    // dialog offers the last of them next. What is no file (a folder, an address, a text) is
    // refused with an error box. While a click or a drop is being handled a drop is ignored,
    // as a second click on the disabled button is.
    void FilesDropped(const std::vector<DroppedItem> &items);

    // Whether a drop would be taken now: a toolkit shows a drag over the form as refused
    // otherwise.
    bool TakesDrops() const { return !busy_; }

    // Whether the form may close now. During a run it stays, and the program ends once the
    // run has saved its file.
    bool CloseQuery();

    bool Running() const { return running_; }

private:
    class RunState;
    class Busy;

    // Converts the file in place, asking first where the run would lose data.
    void Convert(const std::string &fileName);

    MainFormView &controls_;
    bool running_ = false;
    // Within a click or a drop, its dialog and boxes included.
    bool busy_ = false;
    // A request to close came during a run: no later dropped file is started.
    bool closing_ = false;
};
