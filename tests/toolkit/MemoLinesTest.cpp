#include "MemoLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A memo whose native control is a string. Like a real control it reports every change of its
// text, a fill of ours included. It shows changed lines at once, or, as a toolkit that fills
// from its event loop, only when the test says the loop has run.
class FakeMemo final : public MemoLines
{
public:
    std::u16string control;
    bool readOnly = false;
    bool seen = false;
    bool deferred = false;
    bool showPending = false;
    int controlReads = 0;

    // What the user types replaces the control's text.
    void type(std::u16string_view text)
    {
        control = text;
        ControlTextChanged();
    }
    void comeIntoView()
    {
        seen = true;
        if (Stale())
            ShowLines();
    }
    void runEventLoop()
    {
        if (showPending && Stale() && seen)
            ShowLines();
        showPending = false;
    }
    bool stale() const { return Stale(); }

private:
    std::u16string ControlText() const override
    {
        ++const_cast<FakeMemo *>(this)->controlReads;
        return control;
    }
    void SetControlText(std::u16string_view text) override
    {
        control = text;
        ControlTextChanged();
    }
    bool ControlEmpty() const override { return control.empty(); }
    void SetControlReadOnly(bool value) override { readOnly = value; }
    bool TextNeeded() const override { return seen; }
    void ShowChangedLines() override
    {
        if (deferred)
            showPending = true;
        else
            ShowLines();
    }
};

} // namespace

TEST(MemoLinesTest, OutOfViewTheControlIsEmptiedUntilItIsSeen)
{
    FakeMemo memo;
    memo.control = u"old";
    memo.setLinesText(u"first\nsecond");
    EXPECT_EQ(memo.control, u"");
    EXPECT_TRUE(memo.stale());
    EXPECT_EQ(memo.lines().Text(), u"first\r\nsecond");
    EXPECT_EQ(memo.controlReads, 0);

    memo.comeIntoView();
    EXPECT_EQ(memo.control, u"first\r\nsecond");
    EXPECT_FALSE(memo.stale());
    // The fill is no edit: the lines are not read back from the control.
    EXPECT_EQ(memo.lines().Text(), u"first\r\nsecond");
    EXPECT_EQ(memo.controlReads, 0);
}

TEST(MemoLinesTest, InViewChangedLinesAreShownAtOnceOrFromTheEventLoop)
{
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred);
        FakeMemo memo;
        memo.seen = true;
        memo.deferred = deferred;
        memo.setLinesText(u"one");
        EXPECT_EQ(memo.control, deferred ? u"" : u"one");
        memo.runEventLoop();
        EXPECT_EQ(memo.control, u"one");
        EXPECT_FALSE(memo.stale());
    }
}

TEST(MemoLinesTest, ARunChangesTheLinesBehindTheControlAndShowsThemWhenItEnds)
{
    FakeMemo memo;
    memo.seen = true;
    memo.setLinesText(u"before");
    memo.type(u"edited");

    memo.beginRun();
    EXPECT_TRUE(memo.readOnly);
    // What was typed before the run is what the run works on.
    EXPECT_EQ(memo.lines().Text(), u"edited");
    memo.lines().SetText(u"after");
    memo.comeIntoView();
    EXPECT_EQ(memo.control, u"edited");

    memo.endRun();
    EXPECT_FALSE(memo.readOnly);
    EXPECT_EQ(memo.control, u"after");
    EXPECT_EQ(memo.lines().Text(), u"after");
}

TEST(MemoLinesTest, ARunOutOfViewDropsTheControlsText)
{
    FakeMemo memo;
    memo.seen = true;
    memo.setLinesText(u"before");
    memo.seen = false;
    memo.beginRun();
    memo.lines().SetText(u"after");
    memo.endRun();
    EXPECT_EQ(memo.control, u"");
    EXPECT_TRUE(memo.stale());
    memo.comeIntoView();
    EXPECT_EQ(memo.control, u"after");
}

TEST(MemoLinesTest, TypedTextBecomesTheLinesWithItsBreaksMadeCrLf)
{
    FakeMemo memo;
    memo.comeIntoView();
    memo.type(u"one\ntwo");
    EXPECT_EQ(memo.lines().Text(), u"one\r\ntwo");
    EXPECT_EQ(memo.lines().Count(), 2u);
    // Taken over once: a second look does not read the control again.
    const int reads = memo.controlReads;
    (void)memo.lines();
    EXPECT_EQ(memo.controlReads, reads);
}

TEST(MemoLinesTest, NewLinesReplaceWhatWasTypedBefore)
{
    FakeMemo memo;
    memo.seen = true;
    memo.type(u"typed");
    memo.setLinesText(u"set");
    EXPECT_EQ(memo.lines().Text(), u"set");
    EXPECT_EQ(memo.linesText(), u"set");
    EXPECT_EQ(memo.control, u"set");
}
