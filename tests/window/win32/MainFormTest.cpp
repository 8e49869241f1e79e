#include "Win32GuiTest.h"

#include "FormScaling.h"
#include "Main.h"
#include "MainDescription.h"
#include "TApplication.h"
#include "TButton.h"
#include "TGauge.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "Win32ControlState.h"

#include <gtest/gtest.h>
#include <oleacc.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

const std::string kVarnu = "Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n";
const std::string kBrelloc = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";
const std::string kTwoMore = "2020-01-13,1,2,3,4,5\r\n2020-01-14,1,2,3,4,5\r\n";
const std::string kTwoMoreConverted = "2020.01.13,00:00,1,2,3,4\r\n2020.01.14,00:00,1,2,3,4\r\n";

// Notes the form's state when the run lets messages through: a message posted while the
// Open dialog closes waits in the queue until the run's pump takes it.
class RunProbe : public Window
{
public:
    explicit RunProbe(std::function<void()> onPump) : onPump_(std::move(onPump))
    {
        RegisterOwnClass(L"VbRunProbe", 0, nullptr, nullptr);
        Create({.className = L"VbRunProbe",
                .exStyle = 0,
                .style = 0,
                .text = L"",
                .place = {.parent = HWND_MESSAGE, .bounds = {0, 0, 0, 0}, .id = 0}});
    }
    void arm() { PostMessageW(Handle(), WM_APP, 0, 0); }
    int pumps = 0;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_APP)
            return Window::HandleMessage(message, wParam, lParam);
        // The run disables the button for as long as it lasts. Its first pump may come while
        // the file is still being loaded (a text that needs UTF-16 is decoded on a thread of
        // its own while the run pumps), before the gauge has stepped: that pump counts too.
        if (!IsEnabled(MainForm->Button1->Handle())) {
            ++pumps;
            onPump_();
        }
        return 0;
    }

private:
    std::function<void()> onPump_;
};

RECT ClientRect(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

// A control's place in its form's client area.
FormRect PlaceOf(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Click()
{
    SendMessageW(MainForm->Button1->Handle(), BM_CLICK, 0, 0);
}

std::string MemoWindowText()
{
    return WindowText(MainForm->Memo1->Handle());
}

const std::string kNoDate = "\"Date\",\"Open\"\r\n\"1985-01-02\",3.18,3.2,3.1,3.15\r\n";

// Drops the paths on the form as the shell does: WM_DROPFILES with a DROPFILES block holding
// the wide paths, each ended by a NUL and the list by one more. The form gives it back.
void DropFiles(const std::vector<std::filesystem::path> &paths)
{
    std::wstring list;
    for (const std::filesystem::path &path : paths) {
        list += path.wstring();
        list += L'\0';
    }
    list += L'\0';
    const std::size_t bytes = list.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    ASSERT_NE(memory, nullptr);
    auto *drop = static_cast<DROPFILES *>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {10, 10};
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char *>(drop) + sizeof(DROPFILES), list.data(), bytes);
    GlobalUnlock(memory);
    SendMessageW(MainForm->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

} // namespace

std::ostream &operator<<(std::ostream &out, const FormRect &r)
{
    return out << r.left << "," << r.top << " " << r.width << "x" << r.height;
}

class MainFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MainForm = new TMainForm;
        ShowWindow(MainForm->Handle(), SW_SHOWNORMAL);
        SetForegroundWindow(MainForm->Handle());
        ASSERT_TRUE(WaitFor([] { return GetActiveWindow() == MainForm->Handle(); }));
    }
    void TearDown() override
    {
        delete MainForm;
        MainForm = nullptr;
    }

    std::filesystem::path fixture(const std::string &content)
    {
        const std::filesystem::path path = folder.file("fixture " + std::to_string(++fixtures) + ".csv");
        WriteBytes(path, content);
        return path;
    }

    TestFolder folder;
    int fixtures = 0;
};

TEST_F(MainFormTest, InitialState)
{
    EXPECT_EQ(WindowText(MainForm->Handle()), "varnu to brelloc csv");
    EXPECT_EQ(MainForm->Gauge1->PercentDone(), 0);
    EXPECT_EQ(WindowText(MainForm->Button1->Handle()), "Open");
    EXPECT_EQ(GetFocus(), MainForm->Button1->Handle());
    EXPECT_FALSE(MainForm->Memo1->inView());
    EXPECT_EQ(TextOf(MainForm->Memo1->lines()), "Memo1");
    // Out of view the memo's text is not built.
    EXPECT_EQ(MemoWindowText(), "");

    // The memo comes after the button in the tab order.
    HWND next = GetNextDlgTabItem(MainForm->Handle(), MainForm->Button1->Handle(), FALSE);
    EXPECT_EQ(next, MainForm->Memo1->Handle());
    EXPECT_EQ(GetNextDlgTabItem(MainForm->Handle(), next, FALSE), MainForm->Button1->Handle());
}

// The form's settings come from Main.ui, through the description generated from it.
TEST_F(MainFormTest, LayoutFollowsTheTextHeight)
{
    // Every control draws in the form's font.
    const int textHeight = TextHeightOf(MainForm->Memo1->Handle());
    const RECT client = ClientRect(MainForm->Handle());
    const FormSize designed = FormScaling::ToTextHeight(kMainFormDescription.clientSize, textHeight);
    EXPECT_EQ(client.right, designed.width);
    EXPECT_EQ(client.bottom, designed.height);

    const struct
    {
        HWND control;
        FormRect designed;
    } cases[] = {
        {MainForm->Gauge1->Handle(), {63, 8, 83, 25}},
        {MainForm->Button1->Handle(), {8, 8, 49, 25}},
        {MainForm->Memo1->Handle(), {119, 39, 194, 369}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaceOf(c.control), FormScaling::ToTextHeight(c.designed, textHeight)) << WindowText(c.control);
}

TEST_F(MainFormTest, TheFrameIsFixedButCanBeMaximised)
{
    const LONG_PTR style = GetWindowLongPtrW(MainForm->Handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    const RECT normal = ClientRect(MainForm->Handle());

    ShowWindow(MainForm->Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor([] { return MainForm->Memo1->inView(); }));
    EXPECT_EQ(MemoWindowText(), "Memo1");
    EXPECT_GT(ClientRect(MainForm->Handle()).right, normal.right);
    // Below the gauge and to the right of the button.
    const FormRect memo = PlaceOf(MainForm->Memo1->Handle());
    const FormRect gauge = PlaceOf(MainForm->Gauge1->Handle());
    const FormRect button = PlaceOf(MainForm->Button1->Handle());
    EXPECT_GE(memo.top, gauge.top + gauge.height);
    EXPECT_GE(memo.left, button.left + button.width);

    ShowWindow(MainForm->Handle(), SW_RESTORE);
    ASSERT_TRUE(WaitFor([&] { return ClientRect(MainForm->Handle()).right == normal.right; }));
    EXPECT_EQ(ClientRect(MainForm->Handle()).bottom, normal.bottom);
    EXPECT_FALSE(MainForm->Memo1->inView());
}

TEST_F(MainFormTest, ARunConvertsTheFileInPlace)
{
    const auto path = fixture(kVarnu);
    ModalAnswerer answerer{TypeFileName(path)};
    Click();

    EXPECT_EQ(ReadBytes(path), kBrelloc);
    EXPECT_EQ(MainForm->Gauge1->PercentDone(), 100);
    EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
    // Disabling the button must not leave the focus nowhere, or in the memo out of view.
    EXPECT_EQ(GetFocus(), MainForm->Button1->Handle());
    EXPECT_FALSE(IsReadOnly(MainForm->Memo1->Handle()));
    EXPECT_EQ(TextOf(MainForm->Memo1->lines()), kBrelloc);
    // Out of view, the memo keeps no text of its own.
    EXPECT_EQ(MemoWindowText(), "");
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

TEST_F(MainFormTest, TheButtonIsDisabledWhileTheRunPumps)
{
    const auto path = fixture(kVarnu + kTwoMore);
    // The probe counts a pump only while the button is disabled: one pump counted is the
    // run pumping with the button disabled.
    int editableWhilePumping = 0;
    int clickableWhilePumping = 0;
    RunProbe probe([&] {
        editableWhilePumping += !IsReadOnly(MainForm->Memo1->Handle());
        // The system hands a click on the button's place to the button only while it is
        // enabled: a second run cannot start.
        RECT r{};
        GetWindowRect(MainForm->Button1->Handle(), &r);
        clickableWhilePumping +=
            WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}) == MainForm->Button1->Handle();
    });
    ModalAnswerer answerer{TypeFileName(path, [&] { probe.arm(); })};
    Click();

    EXPECT_EQ(probe.pumps, 1);
    EXPECT_EQ(editableWhilePumping, 0);
    EXPECT_EQ(clickableWhilePumping, 0);
    EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
    RECT r{};
    GetWindowRect(MainForm->Button1->Handle(), &r);
    EXPECT_EQ(WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2}), MainForm->Button1->Handle());
    EXPECT_EQ(ReadBytes(path), kBrelloc + kTwoMoreConverted);
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

TEST_F(MainFormTest, CancelShowsFileNotLoadedAndChangesNothing)
{
    MainForm->Gauge1->SetProgress(40);
    BoxSeen seen;
    ModalAnswerer answerer{CancelDialog(), PressOk(seen)};
    Click();

    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "File Not Loaded!");
    EXPECT_EQ(seen.icon, nullptr);
    EXPECT_EQ(seen.title, kTestTitle);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(seen.okButton);
    EXPECT_EQ(MainForm->Gauge1->Progress(), 40);
    EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
    EXPECT_EQ(TextOf(MainForm->Memo1->lines()), "Memo1");
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

TEST_F(MainFormTest, AMissingFileGivesTheOpenErrorAndTheButtonComesBack)
{
    const auto path = folder.file("missing.csv");
    BoxSeen seen;
    ModalAnswerer answerer{TypeFileName(path), PressOk(seen)};
    Click();

    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, "Cannot open file \"" + PathText(path) + "\". " + SystemText(ERROR_FILE_NOT_FOUND) + ".");
    EXPECT_EQ(seen.icon, ErrorIcon());
    EXPECT_EQ(seen.title, kTestTitle);
    EXPECT_EQ(seen.buttons, 1);
    EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
    EXPECT_FALSE(IsReadOnly(MainForm->Memo1->Handle()));
    EXPECT_EQ(TextOf(MainForm->Memo1->lines()), "Memo1");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

TEST_F(MainFormTest, MaximisingShowsTheConvertedText)
{
    const auto path = fixture(kVarnu);
    ModalAnswerer answerer{TypeFileName(path)};
    Click();
    EXPECT_EQ(ReadBytes(path), kBrelloc);

    ShowWindow(MainForm->Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor([] { return MainForm->Memo1->inView(); }));
    EXPECT_EQ(MemoWindowText(), kBrelloc);
}

// A run that fails, in the load or in the save, leaves the form as the error found it,
// shows the error once, and the next run works.
TEST_F(MainFormTest, AFailedRunLeavesTheFormReadyForTheNext)
{
    const std::string threeRecords = kVarnu + kTwoMore;
    const std::string converted = kBrelloc + kTwoMoreConverted;
    const auto path = fixture(threeRecords);
    {
        // The file turns read-only while the lines are rewritten: the save fails.
        BoxSeen seen;
        RunProbe probe([&] { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY); });
        ModalAnswerer answerer{TypeFileName(path, [&] { probe.arm(); }), PressOk(seen)};
        Click();

        EXPECT_EQ(probe.pumps, 1);
        EXPECT_EQ(seen.text, "Cannot create file \"" + PathText(path) + "\". " + SystemText(ERROR_ACCESS_DENIED) + ".");
        EXPECT_EQ(seen.icon, ErrorIcon());
        EXPECT_TRUE(answerer.allAnswered());
        EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
        EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
        EXPECT_EQ(MainForm->Gauge1->PercentDone(), 100);
        EXPECT_EQ(TextOf(MainForm->Memo1->lines()), converted);
        EXPECT_EQ(ReadBytes(path), threeRecords);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    {
        // A text the buffer refuses: the load fails and the gauge stays where it was.
        const std::string withNul("h\0\r\0\n\0", 6);
        WriteBytes(path, withNul);
        BoxSeen seen;
        ModalAnswerer answerer{TypeFileName(path), PressOk(seen)};
        Click();

        EXPECT_EQ(seen.text.rfind("Cannot convert file \"" + PathText(path) + "\".", 0), 0u) << seen.text;
        EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
        EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
        EXPECT_EQ(MainForm->Gauge1->PercentDone(), 100);
        EXPECT_EQ(ReadBytes(path), withNul);
    }
    {
        WriteBytes(path, threeRecords);
        ModalAnswerer answerer{TypeFileName(path)};
        Click();

        EXPECT_EQ(ReadBytes(path), converted);
        EXPECT_TRUE(answerer.allAnswered());
        EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
        EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
    }
}

// Files dropped from the shell are converted as Open converts them, one after another, and
// the dialog offers the last of them next. A folder among them is refused in an error box.
TEST_F(MainFormTest, DroppedFilesAreConvertedAsOpenWould)
{
    EXPECT_TRUE(GetWindowLongPtrW(MainForm->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    const auto first = fixture(kVarnu);
    const auto subfolder = folder.file("records");
    std::filesystem::create_directory(subfolder);
    const auto second = fixture(kVarnu + kTwoMore);
    BoxSeen seen;
    ModalAnswerer answerer{PressOk(seen)};
    DropFiles({first, subfolder, second});

    EXPECT_EQ(ReadBytes(first), kBrelloc);
    EXPECT_EQ(ReadBytes(second), kBrelloc + kTwoMoreConverted);
    EXPECT_EQ(seen.text, "Only files can be converted: \"" + PathText(subfolder) + "\" is not a file.");
    EXPECT_EQ(seen.icon, ErrorIcon());
    EXPECT_EQ(seen.title, kTestTitle);
    EXPECT_EQ(MainForm->OpenDialog1->fileName(), PathText(second));
    EXPECT_EQ(MainForm->Gauge1->PercentDone(), 100);
    EXPECT_EQ(TextOf(MainForm->Memo1->lines()), kBrelloc + kTwoMoreConverted);
    EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

// A file whose first record starts with no date is converted only after Yes on the question:
// No the default, Esc as No.
TEST_F(MainFormTest, AFileWithoutADateIsConvertedOnlyAfterYes)
{
    const auto path = fixture(kNoDate);
    const std::string question = "The first record of \"" + PathText(path)
                                 + "\" does not start with a date (it starts with \"\"1985-01-02\",3.18,3.\"). "
                                   "Converting it overwrites the 5th and 8th character of every record. Convert it "
                                   "anyway?";
    MainForm->Gauge1->SetProgress(40);
    for (const int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer);
        BoxSeen seen;
        ModalAnswerer answerer{TypeFileName(path), AnswerBox(seen, answer)};
        Click();

        EXPECT_EQ(seen.text, question);
        EXPECT_EQ(seen.title, kTestTitle);
        EXPECT_EQ(seen.icon, QuestionIcon());
        EXPECT_EQ(seen.buttons, 2);
        EXPECT_EQ(seen.defaultButton, IDNO);
        EXPECT_EQ(ReadBytes(path), kNoDate);
        EXPECT_EQ(MainForm->Gauge1->Progress(), 40);
        EXPECT_EQ(TextOf(MainForm->Memo1->lines()), "Memo1");
        EXPECT_TRUE(IsEnabled(MainForm->Button1->Handle()));
        EXPECT_TRUE(answerer.allAnswered());
        EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
    }
    BoxSeen seen;
    ModalAnswerer answerer{AnswerBox(seen, IDYES)};
    DropFiles({path});
    EXPECT_EQ(seen.text, question);
    EXPECT_NE(ReadBytes(path), kNoDate);
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

// While a run goes on, a drop converts nothing, as a click on the disabled button does not.
TEST_F(MainFormTest, ADropDuringARunIsRefused)
{
    const auto path = fixture(kVarnu + kTwoMore);
    const auto other = fixture(kVarnu);
    RunProbe probe([&] { DropFiles({other}); });
    ModalAnswerer answerer{TypeFileName(path, [&] { probe.arm(); })};
    Click();

    EXPECT_EQ(probe.pumps, 1);
    EXPECT_EQ(ReadBytes(path), kBrelloc + kTwoMoreConverted);
    EXPECT_EQ(ReadBytes(other), kVarnu);
    EXPECT_EQ(MainForm->OpenDialog1->fileName(), PathText(path));
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

// Closing only asks the program to end once the click has returned to the main loop, so the
// click runs inside the application's own loop here. Last, as it ends that loop for good.
TEST_F(MainFormTest, ZClosingDuringARunStillWritesTheFile)
{
    TApplication &application = *TApplication::instance();
    const auto path = fixture(kVarnu + kTwoMore);
    bool shownAfterClose = false;
    RunProbe probe([&] {
        MainForm->Close();
        shownAfterClose = IsWindowVisible(MainForm->Handle()) != FALSE;
    });
    ModalAnswerer answerer{TypeFileName(path, [&] { probe.arm(); })};
    // Should the run never close the form, the test ends instead of waiting for ever.
    const UINT_PTR deadline = SetTimer(nullptr, 0, 30000, [](HWND, UINT, UINT_PTR, DWORD) {
        ADD_FAILURE() << "the form did not close";
        TApplication::instance()->terminate();
    });
    PostMessageW(MainForm->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(MainForm->Button1->Handle()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(MainForm->Button1->Handle()));
    application.run();
    KillTimer(nullptr, deadline);

    EXPECT_EQ(probe.pumps, 1);
    EXPECT_TRUE(shownAfterClose);
    // run() returned before the deadline: the form's close ended the application.
    EXPECT_EQ(ReadBytes(path), kBrelloc + kTwoMoreConverted);
    EXPECT_TRUE(IsWindowVisible(MainForm->Handle()));
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}

namespace {

// The gauge's role and value as a screen reader reads them, through WM_GETOBJECT.
std::pair<long, std::wstring> GaugeAsHeard()
{
    IAccessible *accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(MainForm->Gauge1->Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible), reinterpret_cast<void **>(&accessible))))
        return {-1, L"<no object>"};
    const UniqueCom<IAccessible> owner(accessible);
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    BSTR value = nullptr;
    if (accessible->get_accRole(self, &role) != S_OK || accessible->get_accValue(self, &value) != S_OK)
        return {-1, L"<failed>"};
    std::wstring text(value, SysStringLen(value));
    SysFreeString(value);
    return {role.lVal, text};
}

} // namespace

// Without a mouse: the focus starts on Open, Enter or Space presses it, and the gauge is
// heard as a progress bar at 0% before the run and 100% after it.
TEST_F(MainFormTest, KeysAloneDriveARunThatScreenReadersFollow)
{
    for (const WPARAM key : {WPARAM{VK_RETURN}, WPARAM{VK_SPACE}}) {
        SCOPED_TRACE(key);
        MainForm->Gauge1->SetProgress(0);
        EXPECT_EQ(GaugeAsHeard(), std::make_pair(long{ROLE_SYSTEM_PROGRESSBAR}, std::wstring(L"0%")));
        const auto path = fixture(kVarnu);
        ModalAnswerer answerer{TypeFileName(path)};
        ASSERT_EQ(GetFocus(), MainForm->Button1->Handle());
        // As the message loop gets them from the keyboard.
        PostMessageW(MainForm->Button1->Handle(), WM_KEYDOWN, key, 0);
        PostMessageW(MainForm->Button1->Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
        EXPECT_TRUE(WaitFor([&] { return ReadBytes(path) == kBrelloc; }));
        EXPECT_TRUE(answerer.allAnswered());
        EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
        EXPECT_EQ(GaugeAsHeard(), std::make_pair(long{ROLE_SYSTEM_PROGRESSBAR}, std::wstring(L"100%")));
        EXPECT_TRUE(WaitFor([] { return GetFocus() == MainForm->Button1->Handle(); }));
    }
}
