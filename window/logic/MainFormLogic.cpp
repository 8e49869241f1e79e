#include "MainFormLogic.h"

#include "ConvertFile.h"
#include "Exception.h"
#include "LayoutCheck.h"
#include "WindowTexts.h"

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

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

// A click or a drop being handled, its dialog and boxes included.
class MainFormLogic::Busy
{
public:
    explicit Busy(MainFormLogic &logic) : logic_(logic)
    {
        logic_.busy_ = true;
        logic_.closing_ = false;
    }
    ~Busy() { logic_.busy_ = false; }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    MainFormLogic &logic_;
};

namespace {

bool IsFolder(const std::string &fileName)
{
    std::error_code error;
    return std::filesystem::is_directory(std::u8string(fileName.begin(), fileName.end()), error);
}

} // namespace

void MainFormLogic::Button1Click()
{
    if (busy_)
        return;
    const Busy busy(*this);
    if (!controls_.ExecuteOpenDialog()) {
        controls_.ShowMessage(kFileNotLoaded);
        return;
    }
    Convert(controls_.ChosenFileName());
}

void MainFormLogic::FilesDropped(const std::vector<DroppedItem> &items)
{
    if (busy_)
        return;
    const Busy busy(*this);
    for (const DroppedItem &item : items) {
        if (closing_)
            return;
        try {
            if (item.fileName.empty() || IsFolder(item.fileName))
                throw NotAFileError(item.name);
            controls_.ChooseFileName(item.name);
            Convert(controls_.ChosenFileName());
        } catch (...) {
            controls_.ShowCurrentException();
        }
    }
}

void MainFormLogic::Convert(const std::string &fileName)
{
    const RunState run(*this);
    // By reference: any copy the run makes of it keeps the one pacing.
    const Pump pump = controls_.EventPump();
    // Asked of the text the run loaded: what it converts is what the question was about.
    ConvertFile(fileName, controls_.MemoLines(), controls_.Gauge(), RunPass::Counted, std::cref(pump),
                [&](const LineStarts &starts) {
                    if (StartsInBrellocLayout(starts.first) && !controls_.AskQuestion(ConvertAgainQuestion(fileName)))
                        return false;
                    // A text of one line converts to nothing: no record is lost.
                    return !starts.second || StartsWithVarnuDate(*starts.second)
                           || controls_.AskQuestion(NoDateQuestion(fileName, *starts.second));
                });
}

bool MainFormLogic::CloseQuery()
{
    if (!running_)
        return true;
    closing_ = true;
    controls_.TerminateApplication();
    return false;
}
