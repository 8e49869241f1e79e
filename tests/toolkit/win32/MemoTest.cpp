#include "Win32GuiTest.h"

#include "FormDescription.h"
#include "TForm.h"
#include "TMemo.h"
#include "Win32ControlState.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FormDescription kHolder{"TVbMemoHolder", "MemoHolder", "memo", {120, 50}, "Tahoma", 8, {}};
constexpr POINT kOutOfView{0, 60};
constexpr POINT kInView{0, 0};

// A memo in a small form, placed either inside the form's area or just below it. The form
// tells the memo when its view may have changed, as the main form does on a resize.
class Holder : public TForm
{
public:
    Holder() : TForm(kHolder)
    {
        memo = std::make_unique<TMemo>(
            ControlCreateArgs{.parent = Handle(), .bounds = {kOutOfView.x, kOutOfView.y, 120, 80}, .id = 1});
        // Not the first control to have the focus: in the main form the button has it.
        AddControl(*memo, -1);
        ShowWindow(Handle(), SW_SHOWNORMAL);
    }
    void place(POINT where)
    {
        SetWindowPos(memo->Handle(), nullptr, where.x, where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        memo->viewChanged();
    }
    std::string shown() const { return WindowText(memo->Handle()); }
    void type(const std::wstring &keys)
    {
        for (wchar_t key : keys)
            SendMessageW(memo->Handle(), WM_CHAR, key, 1);
    }
    std::unique_ptr<TMemo> memo;
};

} // namespace

class MemoTest : public testing::Test
{
protected:
    Holder holder;
    TMemo &memo = *holder.memo;
};

TEST_F(MemoTest, OutOfViewTheTextIsNotBuilt)
{
    memo.setLinesText(u"first\nsecond");
    EXPECT_EQ(TextOf(memo.lines()), "first\r\nsecond");
    memo.beginRun();
    memo.lines().SetText(u"run\r\nresult\r\n");
    memo.endRun();
    EXPECT_FALSE(memo.inView());
    EXPECT_EQ(holder.shown(), "");

    holder.place(kInView);
    EXPECT_TRUE(memo.inView());
    EXPECT_EQ(holder.shown(), "run\r\nresult\r\n");
}

TEST_F(MemoTest, ARunInViewShowsItsResultWhenItEnds)
{
    holder.place(kInView);
    memo.setLinesText(u"before");
    EXPECT_EQ(holder.shown(), "before");

    memo.beginRun();
    EXPECT_TRUE(IsReadOnly(memo.Handle()));
    holder.type(L"typed");
    memo.lines().SetText(u"after");
    EXPECT_EQ(holder.shown(), "before");
    EXPECT_EQ(TextOf(memo.lines()), "after");

    memo.endRun();
    EXPECT_FALSE(IsReadOnly(memo.Handle()));
    EXPECT_EQ(holder.shown(), "after");
}

TEST_F(MemoTest, TypedTextBecomesTheLines)
{
    holder.place(kInView);
    memo.setLinesText(u"one");
    SendMessageW(memo.Handle(), EM_SETSEL, 3, 3);
    holder.type(L"\rtwo");
    EXPECT_EQ(TextOf(memo.lines()), "one\r\ntwo");
    EXPECT_EQ(memo.lines().Count(), 2u);
}

// Whether the memo gets the focus after its lines changed, or had it already (then a run
// changed them), what is typed lands in the real text.
TEST_F(MemoTest, TypingOutOfViewEditsTheLines)
{
    for (const bool focusedFirst : {false, true}) {
        SCOPED_TRACE(focusedFirst);
        SetForegroundWindow(holder.Handle());
        SetFocus(focusedFirst ? memo.Handle() : nullptr);
        memo.setLinesText(u"abc");
        SetFocus(memo.Handle());
        ASSERT_TRUE(WaitFor([&] { return GetFocus() == memo.Handle(); }));
        SendMessageW(memo.Handle(), EM_SETSEL, 0, 0);
        holder.type(L"x");
        EXPECT_EQ(TextOf(memo.lines()), "xabc");
    }
}

TEST_F(MemoTest, HasBothScrollBarsAndNoWordWrap)
{
    const LONG_PTR style = GetWindowLongPtrW(memo.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_HSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_TRUE(style & ES_MULTILINE);
    // Without word wrap the control scrolls sideways instead.
    EXPECT_TRUE(style & ES_AUTOHSCROLL);
}
