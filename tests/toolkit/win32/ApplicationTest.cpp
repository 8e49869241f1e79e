/*
 * Checks on real windows what the user meets when a click handler throws, when Tab is pressed, and
 * when the open dialog is used twice. Calls that bring up a modal window do not return until it
 * closes, so those tests set up a ModalAnswerer first; its answers run inside the modal loop, act
 * on the window and record what it shows. The expectations read those records after the call has
 * returned.
 */
#include "Win32GuiTest.h"

#include "Exception.h"
#include "FormDescription.h"
#include "TApplication.h"
#include "TButton.h"
#include "TForm.h"
#include "TOpenDialog.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <functional>
#include <memory>
#include <new>

namespace {

constexpr FormDescription kThrowing{"TVbThrowingForm", "ThrowingForm", "throwing", {120, 40}, "Tahoma", 8, {}};

// A form with one button whose handler throws what it is given.
class ThrowingForm : public TForm
{
public:
    ThrowingForm() : TForm(kThrowing)
    {
        button =
            std::make_unique<TButton>(ControlCreateArgs{.parent = Handle(), .bounds = {8, 8, 60, 25}, .id = 1}, "Go");
        // The click is counted before the throw, so a handler that throws still adds to the count;
        // with toThrow empty the click only counts.
        button->OnClick = [this] {
            ++clicks;
            if (toThrow)
                toThrow();
        };
        AddControl(*button, 0);
        ShowWindow(Handle(), SW_SHOWNORMAL);
    }
    std::unique_ptr<TButton> button;
    std::function<void()> toThrow;
    int clicks = 0;
};

} // namespace

TEST(ApplicationTest, AThrowingClickHandlerEndsInTheErrorBoxAndTheProgramGoesOn)
{
    // A message without a final period gets one in the box; running out of memory and a thrown
    // value that is no exception have texts of their own.
    const struct
    {
        std::function<void()> toThrow;
        std::string shown;
    } cases[] = {
        {[] { throw Exception("Cannot open file \"C:\\x\". File not found"); },
         "Cannot open file \"C:\\x\". File not found."},
        {[] { throw Exception("Value must be between 1 and 2147483647"); }, "Value must be between 1 and 2147483647."},
        {[] { throw std::bad_alloc(); }, "Out of memory."},
        {[] { throw 42; }, "Unknown error."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        ThrowingForm form;
        form.toThrow = c.toThrow;
        BoxSeen seen;
        // SendMessageW below returns only after the box is closed, so the answer must be waiting
        // before the click.
        ModalAnswerer answerer{PressOk(seen)};
        SendMessageW(form.button->Handle(), BM_CLICK, 0, 0);

        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, c.shown);
        EXPECT_EQ(seen.icon, ErrorIcon());
        EXPECT_EQ(seen.title, kTestTitle);
        EXPECT_EQ(seen.buttons, 1);
        EXPECT_TRUE(seen.okButton);

        // The next click runs the handler again.
        form.toThrow = nullptr;
        SendMessageW(form.button->Handle(), BM_CLICK, 0, 0);
        // One throwing click and one quiet one; a count of 1 would mean the second never reached
        // the handler.
        EXPECT_EQ(form.clicks, 2);
        EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
    }
}

TEST(ApplicationTest, TheKeyboardMovesBetweenAFormsControls)
{
    ThrowingForm form;
    // Declared after the form, so it is destroyed before its parent window.
    TButton second({.parent = form.Handle(), .bounds = {8, 40, 60, 25}, .id = 2}, "Second");
    SetForegroundWindow(form.Handle());
    SetFocus(form.button->Handle());
    ASSERT_TRUE(WaitFor([&] { return GetFocus() == form.button->Handle(); }));

    // As the pump of a run would pass it on: Tab reaches the other control.
    PostMessageW(form.button->Handle(), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(form.button->Handle(), WM_KEYUP, VK_TAB, 0);
    EXPECT_TRUE(WaitFor([&] { return GetFocus() == second.Handle(); }));
}

TEST(ApplicationTest, OpenDialogTakesAMissingNameAndOffersItAgain)
{
    TestFolder folder;
    const auto missing = folder.file("not there.csv");
    ThrowingForm owner;
    TOpenDialog dialog(owner.Handle());

    std::string offered;
    std::wstring offeredFolder(MAX_PATH, L'\0');
    std::string title;
    // These two flags start at the opposite of what is expected, so an answer that never ran fails
    // the test.
    bool readOnlyBoxShown = true;
    bool resizable = false;
    LRESULT fileTypes = -1;
    // The first answer serves the first execute; the second inspects the dialog of the second
    // execute and cancels it.
    ModalAnswerer answerer{
        TypeFileName(missing),
        [&](HWND modal) {
            offered = WindowText(FileNameField(modal));
            SendMessageW(modal, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(offeredFolder.data()));
            title = WindowText(modal);
            readOnlyBoxShown = IsWindowVisible(GetDlgItem(modal, chx1)) != FALSE;
            resizable = (GetWindowLongPtrW(modal, GWL_STYLE) & WS_THICKFRAME) != 0;
            fileTypes = SendDlgItemMessageW(modal, cmb1, CB_GETCOUNT, 0, 0);
            PostMessageW(modal, WM_COMMAND, IDCANCEL, 0);
        },
    };
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName(), PathText(missing));

    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(offered, "not there.csv");
    offeredFolder.resize(offeredFolder.find(L'\0'));
    // Compares the folders themselves, so two spellings of one path count as equal.
    EXPECT_TRUE(std::filesystem::equivalent(offeredFolder, missing.parent_path()));
    // The system's own title; no check box, no file types; a frame that can be dragged.
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_ENGLISH) {
        EXPECT_EQ(title, "Open");
    }
    EXPECT_NE(title, kTestTitle);
    EXPECT_FALSE(readOnlyBoxShown);
    EXPECT_TRUE(resizable);
    EXPECT_LE(fileTypes, 0);
    // Cancelling keeps the name chosen before.
    EXPECT_EQ(dialog.fileName(), PathText(missing));
    EXPECT_TRUE(answerer.allAnswered());
    EXPECT_EQ(answerer.unexpected(), std::vector<std::string>{});
}
