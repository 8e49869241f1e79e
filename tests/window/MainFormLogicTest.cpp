#include "MainFormLogic.h"

#include "GaugeValue.h"
#include "LineList.h"
#include "ProgressGauge.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kVarnu = "Date,Open,High,Low,Close,Volume\r\n"
                           "2020-01-10,10.5,11,10.1,10.9,12345\r\n"
                           "2020-01-13,1,2,3,4,5\r\n"
                           "2020-01-14,1,2,3,4,5\r\n";
const std::string kBrelloc = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n"
                             "2020.01.13,00:00,1,2,3,4\r\n"
                             "2020.01.14,00:00,1,2,3,4\r\n";

class FakeGauge final : public ProgressGauge
{
public:
    int Progress() const override { return value_.Progress(); }
    void SetProgress(int value) override { value_.SetProgress(value); }
    void SetMaxValue(int value) override { value_.SetMaxValue(value); }
    int PercentDone() const { return value_.PercentDone(); }

private:
    GaugeValue value_;
};

// A form without a toolkit: the dialog answers as told, boxes and requests are recorded, and
// the focus moves as a toolkit moves it off a disabled button.
class FakeControls final : public MainFormView
{
public:
    // The name the dialog hands back; none for a cancel.
    std::optional<std::string> dialogAnswer;
    // Called at each pump of a run, as the events a toolkit would process then.
    std::function<void()> onPump;
    // How the question box is answered, after onQuestion has seen the form as it stands then.
    bool questionAnswer = false;
    std::function<void()> onQuestion;

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    int dialogs = 0;
    int pumps = 0;
    int terminations = 0;
    int buttonChanges = 0;
    int focusReturns = 0;
    int memoRuns = 0;
    bool buttonEnabled = true;
    bool buttonFocused = true;
    bool memoReadOnly = false;
    LineList lines;
    FakeGauge gauge;

    bool ExecuteOpenDialog() override
    {
        ++dialogs;
        if (dialogAnswer)
            chosen_ = *dialogAnswer;
        return dialogAnswer.has_value();
    }
    std::string ChosenFileName() const override { return chosen_; }
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
    bool AskQuestion(const std::string &text) override
    {
        questions.push_back(text);
        if (onQuestion)
            onQuestion();
        return questionAnswer;
    }
    void SetButtonEnabled(bool enabled) override
    {
        ++buttonChanges;
        buttonEnabled = enabled;
        if (!enabled)
            buttonFocused = false;
    }
    bool ButtonHasFocus() const override { return buttonFocused; }
    void ReturnFocusToButton() override
    {
        ++focusReturns;
        buttonFocused = true;
    }
    void BeginMemoRun() override
    {
        ++memoRuns;
        memoReadOnly = true;
    }
    void EndMemoRun() override { memoReadOnly = false; }
    LineList &MemoLines() override { return lines; }
    ProgressGauge &Gauge() override { return gauge; }
    std::function<void()> Pump() override
    {
        return [this] {
            ++pumps;
            if (onPump)
                onPump();
        };
    }
    void TerminateApplication() override { ++terminations; }

private:
    std::string chosen_;
};

class MainFormLogicTest : public testing::Test
{
protected:
    MainFormLogicTest() { controls.lines.SetText(u"Memo1"); }

    std::string fixture(const std::string &content)
    {
        const std::string path = folder.file("fixture.csv");
        WriteBytes(path, content);
        return path;
    }

    TempDir folder;
    FakeControls controls;
    MainFormLogic logic{controls};
};

} // namespace

TEST_F(MainFormLogicTest, CancelShowsFileNotLoadedAndChangesNothing)
{
    controls.gauge.SetProgress(40);
    logic.Button1Click();

    EXPECT_EQ(controls.dialogs, 1);
    EXPECT_EQ(controls.messages, std::vector<std::string>{"File Not Loaded!"});
    EXPECT_EQ(controls.gauge.Progress(), 40);
    EXPECT_EQ(controls.buttonChanges, 0);
    EXPECT_TRUE(controls.buttonFocused);
    EXPECT_EQ(controls.memoRuns, 0);
    EXPECT_EQ(controls.pumps, 0);
    EXPECT_EQ(controls.lines.Text(), u"Memo1");
    EXPECT_FALSE(logic.Running());
}

// While the run pumps, the button is disabled and the memo read-only; both come back after.
TEST_F(MainFormLogicTest, ARunDisablesTheButtonAndTheMemoUntilItEnds)
{
    const std::string path = fixture(kVarnu);
    controls.dialogAnswer = path;
    int enabledWhilePumping = 0;
    int editableWhilePumping = 0;
    int idleWhilePumping = 0;
    controls.onPump = [&] {
        enabledWhilePumping += controls.buttonEnabled;
        editableWhilePumping += !controls.memoReadOnly;
        idleWhilePumping += !logic.Running();
    };
    logic.Button1Click();

    EXPECT_GT(controls.pumps, 0);
    EXPECT_EQ(enabledWhilePumping, 0);
    EXPECT_EQ(editableWhilePumping, 0);
    EXPECT_EQ(idleWhilePumping, 0);
    EXPECT_TRUE(controls.buttonEnabled);
    EXPECT_FALSE(controls.memoReadOnly);
    EXPECT_FALSE(logic.Running());
    EXPECT_EQ(ReadBytes(path), kBrelloc);
    EXPECT_EQ(controls.gauge.PercentDone(), 100);
    EXPECT_EQ(controls.messages, std::vector<std::string>{});
}

// The error leaves the click for the application to show; the form is ready for the next run.
TEST_F(MainFormLogicTest, AFailedRunGivesTheButtonAndTheMemoBack)
{
    controls.dialogAnswer = folder.file("missing.csv");
    EXPECT_ANY_THROW(logic.Button1Click());

    EXPECT_EQ(controls.memoRuns, 1);
    EXPECT_TRUE(controls.buttonEnabled);
    EXPECT_TRUE(controls.buttonFocused);
    EXPECT_FALSE(controls.memoReadOnly);
    EXPECT_FALSE(logic.Running());
    EXPECT_EQ(controls.lines.Text(), u"Memo1");
    EXPECT_EQ(controls.messages, std::vector<std::string>{});

    const std::string path = fixture(kVarnu);
    controls.dialogAnswer = path;
    logic.Button1Click();
    EXPECT_EQ(ReadBytes(path), kBrelloc);
}

// The focus comes back to the button only when the run took it from the button.
TEST_F(MainFormLogicTest, TheFocusGoesBackToTheButtonIfItHadIt)
{
    for (const bool hadFocus : {true, false}) {
        SCOPED_TRACE(hadFocus);
        controls.dialogAnswer = fixture(kVarnu);
        controls.buttonFocused = hadFocus;
        controls.focusReturns = 0;
        logic.Button1Click();

        EXPECT_EQ(controls.buttonFocused, hadFocus);
        EXPECT_EQ(controls.focusReturns, hadFocus ? 1 : 0);
    }
}

// A request to close during a run keeps the form and asks the application to end once the
// click has returned; the run goes on and saves its file.
TEST_F(MainFormLogicTest, ClosingDuringARunEndsTheApplicationLaterAndKeepsTheForm)
{
    EXPECT_TRUE(logic.CloseQuery());
    EXPECT_EQ(controls.terminations, 0);

    const std::string path = fixture(kVarnu);
    controls.dialogAnswer = path;
    std::vector<bool> answers;
    controls.onPump = [&] {
        if (answers.empty())
            answers.push_back(logic.CloseQuery());
    };
    logic.Button1Click();

    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(controls.terminations, 1);
    EXPECT_EQ(ReadBytes(path), kBrelloc);
    EXPECT_TRUE(logic.CloseQuery());
}

// The dialog offers the last name again: a second Open and Enter would convert the converted
// file and drop its first record. The form asks first; No leaves the file, the memo and the
// gauge as they are and shows nothing, Yes converts again as the first run did.
TEST_F(MainFormLogicTest, AFileAlreadyConvertedIsConvertedAgainOnlyWhenTheUserSaysYes)
{
    const std::string path = fixture(kVarnu);
    controls.dialogAnswer = path;
    logic.Button1Click();
    ASSERT_EQ(ReadBytes(path), kBrelloc);
    EXPECT_EQ(controls.questions, std::vector<std::string>{});
    const std::u16string memo = controls.lines.Text();

    const std::string question = "The file \"" + path
                                 + "\" is already in the brelloc layout. Converting it again drops its first "
                                   "record. Convert it again?";
    bool runningWhileAsked = false;
    controls.onQuestion = [&] { runningWhileAsked = logic.Running() && !controls.buttonEnabled; };
    controls.gauge.SetProgress(1);
    logic.Button1Click();

    EXPECT_EQ(controls.questions, std::vector<std::string>{question});
    EXPECT_TRUE(runningWhileAsked);
    EXPECT_EQ(ReadBytes(path), kBrelloc);
    EXPECT_EQ(controls.lines.Text(), memo);
    EXPECT_EQ(controls.gauge.Progress(), 1);
    // Nothing stepped; the load may have pumped (a text decoded in a double-byte code page).
    EXPECT_EQ(controls.messages, std::vector<std::string>{});
    EXPECT_TRUE(controls.buttonEnabled);
    EXPECT_TRUE(controls.buttonFocused);
    EXPECT_FALSE(controls.memoReadOnly);
    EXPECT_FALSE(logic.Running());

    controls.questionAnswer = true;
    logic.Button1Click();
    EXPECT_EQ(controls.questions.size(), 2u);
    EXPECT_EQ(ReadBytes(path), "2020.01.13,00:00,00:00,1,2,3\r\n2020.01.14,00:00,00:00,1,2,3\r\n");
    EXPECT_EQ(controls.messages, std::vector<std::string>{});
}

// A held Enter key: Enter on the button, Enter in the dialog, Enter on the question, over and
// over. The file is converted once.
TEST_F(MainFormLogicTest, AHeldEnterKeyConvertsTheFileOnce)
{
    const std::string path = fixture(kVarnu);
    controls.dialogAnswer = path;
    for (int i = 0; i < 5; ++i)
        logic.Button1Click();

    EXPECT_EQ(ReadBytes(path), kBrelloc);
    EXPECT_EQ(controls.dialogs, 5);
    EXPECT_EQ(controls.questions.size(), 4u);
    EXPECT_EQ(controls.messages, std::vector<std::string>{});
}
