#include "MainFormLogic.h"

#include "ConvertFile.h"
#include "ErrorBoxText.h"
#include "GaugeValue.h"
#include "LineList.h"
#include "ProgressGauge.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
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

    // Called when the dialog is shown, as the events a toolkit would process then.
    std::function<void()> onDialog;
    // Called when the form shows an error box.
    std::function<void()> onError;

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // The error boxes shown by the form itself: a dropped file's failure.
    std::vector<std::string> errors;
    // Questions and error boxes in the order they came.
    std::vector<std::string> boxes;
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
        if (onDialog)
            onDialog();
        if (dialogAnswer)
            chosen_ = *dialogAnswer;
        return dialogAnswer.has_value();
    }
    std::string ChosenFileName() const override { return chosen_; }
    void ChooseFileName(const std::string &name) override { chosen_ = name; }
    void ShowMessage(const std::string &text) override { messages.push_back(text); }
    bool AskQuestion(const std::string &text) override
    {
        questions.push_back(text);
        boxes.push_back("? " + text);
        if (onQuestion)
            onQuestion();
        return questionAnswer;
    }
    void ShowCurrentException() override
    {
        errors.push_back(ErrorBoxText(CurrentExceptionMessage()));
        boxes.push_back("! " + errors.back());
        if (onError)
            onError();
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
    Pump EventPump() override
    {
        return Pump([this] {
            ++pumps;
            if (onPump)
                onPump();
        });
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

namespace {

// What a run without a question makes of the content.
std::string ConvertedByPosition(const TempDir &folder, const std::string &content)
{
    const std::string path = folder.file("by position.csv");
    WriteBytes(path, content);
    LineList lines;
    FakeGauge gauge;
    ConvertFile(path, lines, gauge, Pump([] {}));
    return ReadBytes(path);
}

std::string NoDateQuestionFor(const std::string &path, const std::string &start)
{
    return "The first record of \"" + path + "\" does not start with a date (" + start
           + "). Converting it overwrites the 5th and 8th character of every record. Convert it anyway?";
}

const std::string kNoDate = "\"Date\",\"Open\",\"High\"\r\n\"1985-01-02\",3.18,3.2,3.1,3.15,100\r\n";

} // namespace

// The rewrite by position garbles every record of a file whose first record does not start
// with a date: the form asks first, quoting the record's start with what would garble the box
// escaped. No leaves the file, the memo and the gauge as they are and shows nothing; Yes
// converts it as a run without the question would. A text of one line loses no record and is
// not asked about, nor is a file whose records start with dates.
TEST_F(MainFormLogicTest, AFirstRecordWithoutADateIsConvertedOnlyWhenTheUserSaysYes)
{
    const struct
    {
        const char *title;
        std::string content;
        // What the question says of the record's start; nothing where no question comes.
        std::optional<std::string> start;
    } cases[] = {
        {"R's write.csv, quoted and cut", kNoDate, "it starts with \"\"1985-01-02\",3.18,3.\""},
        {"a date with a time", "Date\r\n2020-01-10 00:00:00,1,2\r\n", "it starts with \"2020-01-10 00:00:00,\""},
        {"a short date", "Date\r\n2020-1-10,1\r\n", "it starts with \"2020-1-10,1\""},
        {"an empty record", "Date\r\n\r\n2020-01-10,1\r\n", "it is empty"},
        {"control characters", "Date\r\n\x1B[31m\t2020-01-10\x7F\r\n",
         "it starts with \"\\x1B[31m\\t2020-01-10\\x7F\""},
        {"a right-to-left override",
         "\xEF\xBB\xBF"
         "Date\r\n\xE2\x80\xAE"
         "2020-01-10\r\n",
         "it starts with \"\\u202E2020-01-10\""},
        {"a character cut in half",
         "\xEF\xBB\xBF"
         "Date\r\n"
             + std::string(19, 'x') + "\xF0\x9F\x98\x80,1\r\n",
         "it starts with \"" + std::string(19, 'x') + "\""},
        {"a varnu file", kVarnu, std::nullopt},
        {"slashes in the date", "Date\r\n2020/01/10,1,2\r\n", std::nullopt},
        {"one line", "\"Date\",\"Open\"", std::nullopt},
        {"one line and its break", "\"Date\",\"Open\"\r\n", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const std::string byPosition = ConvertedByPosition(folder, c.content);
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(yes ? "Yes" : "No");
            const std::string path = fixture(c.content);
            controls.dialogAnswer = path;
            controls.questionAnswer = yes;
            controls.questions.clear();
            controls.lines.SetText(u"Memo1");
            controls.gauge.SetProgress(1);
            logic.Button1Click();

            if (!c.start) {
                EXPECT_EQ(controls.questions, std::vector<std::string>{});
                EXPECT_EQ(ReadBytes(path), byPosition);
                continue;
            }
            EXPECT_EQ(controls.questions, std::vector<std::string>{NoDateQuestionFor(path, *c.start)});
            EXPECT_EQ(ReadBytes(path), yes ? byPosition : c.content);
            if (!yes) {
                EXPECT_EQ(controls.lines.Text(), u"Memo1");
                EXPECT_EQ(controls.gauge.Progress(), 1);
            }
            EXPECT_EQ(controls.messages, std::vector<std::string>{});
            EXPECT_TRUE(controls.buttonEnabled);
            EXPECT_FALSE(logic.Running());
        }
    }
}

// A held Enter key on a file without a date: Open, Enter in the dialog, Enter (No) on the
// question, over and over. Nothing is converted.
TEST_F(MainFormLogicTest, AHeldEnterKeyConvertsNoFileWithoutADate)
{
    const std::string path = fixture(kNoDate);
    controls.dialogAnswer = path;
    for (int i = 0; i < 5; ++i)
        logic.Button1Click();

    EXPECT_EQ(ReadBytes(path), kNoDate);
    EXPECT_EQ(controls.questions.size(), 5u);
    EXPECT_EQ(controls.memoRuns, 5);
    EXPECT_EQ(controls.lines.Text(), u"Memo1");
}

// Dropped files are converted one after another, each as Open would convert it: the same
// questions and error boxes, a failure or a No not stopping the next. What is no file is
// refused in a box. The dialog offers the last file next.
TEST_F(MainFormLogicTest, DroppedFilesAreConvertedOneAfterAnother)
{
    const std::string first = folder.file("first.csv");
    const std::string noDate = folder.file("r.csv");
    const std::string missing = folder.file("missing.csv");
    const std::string subfolder = folder.file("records");
    const std::string last = folder.file("last.csv");
    WriteBytes(first, kVarnu);
    WriteBytes(noDate, kNoDate);
    WriteBytes(last, kVarnu);
    std::filesystem::create_directory(PathOf(subfolder));
    const std::string address = "https://example.org/prices.csv";

    EXPECT_TRUE(logic.TakesDrops());
    logic.FilesDropped(
        {{first, first}, {subfolder, subfolder}, {noDate, noDate}, {address, ""}, {missing, missing}, {last, last}});

    EXPECT_EQ(ReadBytes(first), kBrelloc);
    EXPECT_EQ(ReadBytes(noDate), kNoDate);
    EXPECT_EQ(ReadBytes(last), kBrelloc);
    EXPECT_FALSE(std::filesystem::exists(PathOf(missing)));
    ASSERT_EQ(controls.boxes.size(), 4u);
    EXPECT_EQ(controls.boxes[0], "! Only files can be converted: \"" + subfolder + "\" is not a file.");
    EXPECT_EQ(controls.boxes[1], "? " + NoDateQuestionFor(noDate, "it starts with \"\"1985-01-02\",3.18,3.\""));
    EXPECT_EQ(controls.boxes[2], "! Only files can be converted: \"" + address + "\" is not a file.");
    EXPECT_EQ(controls.boxes[3].rfind("! Cannot open file \"" + missing + "\". ", 0), 0u) << controls.boxes[3];
    EXPECT_EQ(controls.ChosenFileName(), last);
    EXPECT_EQ(controls.dialogs, 0);
    EXPECT_EQ(controls.messages, std::vector<std::string>{});
    EXPECT_EQ(controls.memoRuns, 4);
    EXPECT_EQ(controls.gauge.PercentDone(), 100);
    EXPECT_TRUE(controls.buttonEnabled);
    EXPECT_TRUE(controls.buttonFocused);
    EXPECT_FALSE(logic.Running());
    EXPECT_TRUE(logic.TakesDrops());

    // The dialog offers the dropped file: Open and Enter convert it again only after a Yes.
    controls.dialogAnswer.reset();
    controls.onDialog = [&] { controls.dialogAnswer = controls.ChosenFileName(); };
    logic.Button1Click();
    EXPECT_EQ(controls.questions.size(), 2u);
    EXPECT_EQ(ReadBytes(last), kBrelloc);
}

// What is no local file is refused in a box that names it as a box can show it; nothing is
// converted, and the dialog keeps its name.
TEST_F(MainFormLogicTest, WhatIsNoFileIsRefusedInABox)
{
    const std::string subfolder = folder.file("records.csv");
    std::filesystem::create_directory(PathOf(subfolder));
    const struct
    {
        const char *title;
        DroppedItem item;
        std::string shown;
    } cases[] = {
        {"a folder", {subfolder, subfolder}, subfolder},
        {"an address", {"https://example.org/prices.csv", ""}, "https://example.org/prices.csv"},
        {"a text of two lines", {"2020-01-10\t1\r\n2020-01-13\x1B", ""}, "2020-01-10\\t1\\r\\n2020-01-13\\x1B"},
        {"a long text", {std::string(300, 'a'), ""}, std::string(260, 'a') + "..."},
        {"a text not in UTF-8",
         {"a\xFF"
          "b",
          ""},
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        controls.errors.clear();
        logic.FilesDropped({c.item});

        EXPECT_EQ(controls.errors,
                  std::vector<std::string>{"Only files can be converted: \"" + c.shown + "\" is not a file."});
        EXPECT_EQ(controls.memoRuns, 0);
        EXPECT_EQ(controls.ChosenFileName(), "");
        EXPECT_EQ(controls.lines.Text(), u"Memo1");
        EXPECT_TRUE(logic.TakesDrops());
    }
}

// While a click or a drop is being handled (its dialog, its run, its question, its error box)
// a drop is ignored, as a click on the disabled button is.
TEST_F(MainFormLogicTest, ADropWhileBusyIsIgnored)
{
    const std::string other = folder.file("other.csv");
    WriteBytes(other, kVarnu);
    bool tookDrops = false;
    const auto dropOther = [&] {
        tookDrops = tookDrops || logic.TakesDrops();
        logic.FilesDropped({{other, other}});
    };
    const struct
    {
        const char *title;
        std::string content;
        bool clicked;
        std::function<void()> FakeControls::*when;
    } cases[] = {
        {"the click's dialog", kVarnu, true, &FakeControls::onDialog},
        {"the click's run", kVarnu, true, &FakeControls::onPump},
        {"the click's question", kNoDate, true, &FakeControls::onQuestion},
        {"a drop's run", kVarnu, false, &FakeControls::onPump},
        {"a drop's question", kNoDate, false, &FakeControls::onQuestion},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const std::string path = fixture(c.content);
        controls.onDialog = {};
        controls.onPump = {};
        controls.onQuestion = {};
        controls.*c.when = dropOther;
        controls.dialogAnswer = path;
        controls.questionAnswer = true;
        if (c.clicked)
            logic.Button1Click();
        else
            logic.FilesDropped({{path, path}});

        EXPECT_FALSE(tookDrops);
        EXPECT_EQ(ReadBytes(other), kVarnu);
        EXPECT_NE(ReadBytes(path), c.content);
        EXPECT_TRUE(logic.TakesDrops());
    }
    // The error box of a dropped file, before the next one.
    controls.onPump = {};
    controls.onError = dropOther;
    const std::string missing = folder.file("missing.csv");
    const std::string path = fixture(kVarnu);
    logic.FilesDropped({{missing, missing}, {path, path}});

    EXPECT_EQ(controls.errors.size(), 1u);
    EXPECT_FALSE(tookDrops);
    EXPECT_EQ(ReadBytes(other), kVarnu);
    EXPECT_EQ(ReadBytes(path), kBrelloc);
}

// A request to close during a dropped file's run ends the program once that file is saved:
// the files after it are not started.
TEST_F(MainFormLogicTest, ClosingDuringADroppedRunStartsNoFurtherFile)
{
    const std::string first = folder.file("first.csv");
    const std::string second = folder.file("second.csv");
    WriteBytes(first, kVarnu);
    WriteBytes(second, kVarnu);
    std::vector<bool> answers;
    controls.onPump = [&] {
        if (answers.empty())
            answers.push_back(logic.CloseQuery());
    };
    logic.FilesDropped({{first, first}, {second, second}});

    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(controls.terminations, 1);
    EXPECT_EQ(ReadBytes(first), kBrelloc);
    EXPECT_EQ(ReadBytes(second), kVarnu);
    EXPECT_EQ(controls.memoRuns, 1);
}
