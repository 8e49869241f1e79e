/*
 * Checks line-wise editing of CRLF text, first on fixed inputs and then on random ones. The fixed
 * cases compare text and line count with literals. The random edits run on EditedLines and on
 * ReferenceLines, a slow string model, and the two must agree after each step. The last test holds
 * one ShiftRewrite pass over a LineStore<char> against separate Get and Put calls on an
 * EditedLines.
 */
#include "Exception.h"
#include "ConvertWholeLine.h"
#include "EditedLines.h"
#include "AnsiCodePage.h"
#include "LineList.h"
#include "LineStore.h"
#include "RawBuffer.h"
#include "RunShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The buffer's rules applied to a plain string, one operation at a time, to check the
// gap buffer against.
class ReferenceLines
{
public:
    explicit ReferenceLines(std::u16string text) : text_(std::move(text)) {}

    const std::u16string &Text() const { return text_; }

    // A final break closes its line and opens no new one: "a\r\nb" has one break and two lines,
    // "a\r\n" one break and one line. Empty text is answered first, since breaks + 1 would make it
    // one line.
    std::size_t Count() const
    {
        if (text_.empty())
            return 0;
        std::size_t breaks = 0;
        for (std::size_t pos = 0; (pos = text_.find(u"\r\n", pos)) != std::u16string::npos; pos += 2)
            ++breaks;
        return text_.ends_with(u"\r\n") ? breaks : breaks + 1;
    }

    std::size_t Start(std::size_t index) const
    {
        std::size_t pos = 0;
        for (std::size_t i = 0; i < index; ++i)
            pos = text_.find(u"\r\n", pos) + 2;
        return pos;
    }

    // A last line without a break makes find return npos, the largest size_t, so min picks the end
    // of the text.
    std::size_t End(std::size_t index) const { return std::min(text_.find(u"\r\n", Start(index)), text_.size()); }

    std::u16string Get(std::size_t index) const { return text_.substr(Start(index), End(index) - Start(index)); }

    // The break lies outside the replaced range and stays. The line goes in as it is, with no lone
    // \n or \r turned into CRLF, so callers pass lines without breaks.
    void Put(std::size_t index, const std::u16string &line)
    {
        text_.replace(Start(index), End(index) - Start(index), line);
    }

    void Delete(std::size_t index)
    {
        const std::size_t end = End(index);
        text_.erase(Start(index), end - Start(index) + (end < text_.size() ? 2 : 0));
    }

private:
    std::u16string text_;
};

TEST(LineList, CountsLinesButNotTheEmptyLineAfterAFinalBreak)
{
    struct Case
    {
        std::u16string text;
        std::size_t count;
    };
    const Case cases[] = {
        {u"", 0}, {u"\r\n", 1}, {u"a", 1}, {u"a\r\n", 1}, {u"a\r\nb", 2}, {u"a\r\n\r\n", 2}, {u"\r\n\r\n\r\n", 3},
    };
    for (const Case &c : cases) {
        LineList lines;
        lines.SetText(c.text);
        EXPECT_EQ(lines.Count(), c.count);
        // "a" and "a\r\n" both count as one line, so only the text shows whether the final break
        // was kept.
        EXPECT_EQ(lines.Text(), c.text);
    }
}

TEST(LineList, NormalisesEveryBreakToCrLf)
{
    LineList lines;
    lines.SetText(u"a\nb\rc\r\nd\n\re");
    EXPECT_EQ(lines.Text(), u"a\r\nb\r\nc\r\nd\r\n\r\ne");
    EXPECT_EQ(lines.Count(), 6u);
    EXPECT_EQ(EditedLines(u"a\nb\rc\r\nd\n\re").Get(4), u"");
}

TEST(EditedLines, DeleteOfALastLineWithoutBreakKeepsTheBreakBeforeIt)
{
    EditedLines lines(u"a\r\nb");
    lines.Delete(1);
    EXPECT_EQ(lines.Text(), u"a\r\n");
    EXPECT_EQ(lines.Count(), 1u);

    lines = EditedLines(u"a\r\nb\r\n");
    lines.Delete(1);
    EXPECT_EQ(lines.Text(), u"a\r\n");

    lines = EditedLines(u"only");
    lines.Delete(0);
    EXPECT_EQ(lines.Text(), u"");
    EXPECT_EQ(lines.Count(), 0u);
}

TEST(EditedLines, PutKeepsTheBreakAfterTheLine)
{
    EditedLines lines(u"a\r\nb\r\nc");
    lines.Put(1, u"middle");
    lines.Put(2, u"");
    EXPECT_EQ(lines.Text(), u"a\r\nmiddle\r\n");
    EXPECT_EQ(lines.Count(), 2u);
}

TEST(EditedLines, PutOfALineWithBreaksSplitsIt)
{
    EditedLines lines(u"a\r\nb\r\n");
    lines.Put(0, u"x\ny");
    EXPECT_EQ(lines.Text(), u"x\r\ny\r\nb\r\n");
    EXPECT_EQ(lines.Count(), 3u);
}

// A text held a byte a character turns UTF-16 when a line needs it; in a multi-byte code
// page it is UTF-16 from the start.
TEST(LineList, TakesCharactersOutsideTheAnsiCodePage)
{
    const bool singleByte = AnsiCodePage::IsSingleByte();
    // A character with a byte of its own above ASCII: \u00e9 in Windows-1252.
    const std::u16string high(1, singleByte ? AnsiCodePage::Decode(0xE9) : u'\u00e9');
    LineList shown;
    shown.SetText(u"caf" + high + u"\r\nx\r\n");
    EXPECT_EQ(shown.Text(), u"caf" + high + u"\r\nx\r\n");
    shown.SetText(u"caf" + high + u"\r\n\U0001F600\r\n");
    EXPECT_EQ(shown.Text(), u"caf" + high + u"\r\n\U0001F600\r\n");

    EditedLines lines(u"caf" + high + u"\r\nx\r\n");
    lines.Put(1, u"\U0001F600");
    EXPECT_EQ(lines.Text(), u"caf" + high + u"\r\n\U0001F600\r\n");
    EXPECT_EQ(lines.Get(0), u"caf" + high);
    shown.Show(std::move(lines).Release());
    EXPECT_EQ(shown.Text(), u"caf" + high + u"\r\n\U0001F600\r\n");
}

TEST(EditedLines, RefusesAnIndexOutOfBounds)
{
    EditedLines lines(u"a\r\nb");
    try {
        // Two lines, so 2 is the first index past the end.
        lines.Get(2);
        FAIL() << "no error";
    } catch (const Exception &error) {
        EXPECT_STREQ(error.what(), "List index out of bounds (2)");
    }
    EXPECT_THROW(lines.Put(5, u"x"), Exception);
    EXPECT_THROW(lines.Delete(2), Exception);
}

// Random operations on both unit kinds, checked step by step against the plain model:
// the gap moves both ways, grows, and the index switches forms at every boundary.
TEST(EditedLines, AgreesWithThePlainModelUnderRandomOperations)
{
    // A fixed seed repeats the same sequence, so a failing round and step can be reached again.
    std::mt19937 random(20261216);
    const std::u16string pieces[] = {u"", u"a", u"bc", u"2020-01-10,1,2", u"\u00e9\u20ac", u"\u0100"};
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        const int lineCount = static_cast<int>(random() % 8);
        for (int i = 0; i < lineCount; ++i)
            text += pieces[random() % 5] + u"\r\n";
        // The 1 + skips the empty piece, which would add no line.
        if (random() % 2)
            text += pieces[1 + random() % 4];
        EditedLines lines(text);
        ReferenceLines model(text);
        // A round ends early once the model is empty: no index is valid then, and random() % 0 is
        // undefined.
        for (int step = 0; step < 40 && model.Count() > 0; ++step) {
            const std::size_t index = random() % model.Count();
            switch (random() % 4) {
            case 0:
                ASSERT_EQ(lines.Get(index), model.Get(index));
                break;
            case 1:
            case 2: {
                const std::u16string &line = pieces[random() % 6];
                lines.Put(index, line);
                model.Put(index, line);
                // An emptied last line without a break is no line any more, in both.
                break;
            }
            default:
                lines.Delete(index);
                model.Delete(index);
                break;
            }
            ASSERT_EQ(lines.Text(), model.Text()) << "round " << round << " step " << step;
            ASSERT_EQ(lines.Count(), model.Count()) << "round " << round << " step " << step;
        }
        for (std::size_t i = 0; i < model.Count(); ++i)
            ASSERT_EQ(lines.Get(i), model.Get(i));
    }
}

// The run's one walk of the gap must leave the same lines as a Get and a Put per line, also
// when lines grow and the store starts without free room.
TEST(LineStore, ShiftRewriteEqualsAPutPerLine)
{
    if (!AnsiCodePage::IsSingleByte())
        GTEST_SKIP() << "a text is held a byte a character only in a single-byte code page";
    const auto decoded = [](std::string_view bytes) {
        std::u16string text;
        AnsiCodePage::DecodeAppend(bytes, text);
        return text;
    };
    std::mt19937 random(7);
    const std::string pieces[] = {"", "h", "2020-01-10", "2020-01-10,1,2,3,4,5,6", "\xe9\x80,,,,,,", "x\xff"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int lineCount = static_cast<int>(random() % 12);
        for (int i = 0; i < lineCount; ++i)
            text += pieces[random() % 6] + "\r\n";
        if (random() % 2)
            text += pieces[random() % 6];

        LineStore<char> walked;
        RawBuffer<char> units;
        units.append(text.data(), text.size());
        walked.Adopt(std::move(units), 0);
        // Stays unedited during the walk, so the callback can read the original lines from it.
        EditedLines stepped(decoded(text));
        int steps = 0;
        walked.ShiftRewrite(kLineAboveGrowth, RewriteLineAbove<char>, [&] {
            ++steps;
            // The store is whole at every step: the line just put reads back.
            ASSERT_EQ(decoded(walked.Line(static_cast<std::size_t>(steps - 1))),
                      ConvertLine(stepped.Get(static_cast<std::size_t>(steps))));
        });
        // Upward order matters: Put(a - 1) changes a line already read, so Get(a) still returns an
        // original. Downward, a line would be converted twice. The last line keeps its text.
        for (std::size_t a = 1; a < stepped.Count(); ++a)
            stepped.Put(a - 1, ConvertLine(stepped.Get(a)));
        ASSERT_EQ(decoded(walked.Front()) + decoded(walked.Back()), stepped.Text()) << "round " << round;
        ASSERT_EQ(walked.Count(), stepped.Count());
        // Five lines take four steps. The max keeps the unsigned count of an empty text from
        // wrapping below zero.
        ASSERT_EQ(steps, static_cast<int>(std::max<std::size_t>(stepped.Count(), 1) - 1));
        for (std::size_t i = 0; i < stepped.Count(); ++i)
            ASSERT_EQ(decoded(walked.Line(i)), stepped.Get(i));
    }
}

} // namespace
