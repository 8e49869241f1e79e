// A text read from its file a piece at a time is counted and rewritten exactly as the same
// text in memory, wherever the borders between pieces (and between the halves counted on
// two threads) fall: tiny pieces put a border at every place of short texts.
#include "AnsiCodePage.h"
#include "Exception.h"
#include "FileContent.h"
#include "FileReader.h"
#include "FileText.h"
#include "LineBreaks.h"
#include "StreamedRewrite.h"
#include "TextEncoding.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

const std::string kTexts[] = {
    "",
    "h",
    "h\r\n",
    "header only, no break",
    "h\r\n2020-01-10,1,2,3,4,5\r\n2020-01-11,6,7,8,9,10\r\n",
    "h\r\n2020-01-10,1,2,3,4,5\r\n2020-01-11,6,7,8,9,10",
    "h\r\n\r\n\r\n2020-01-10,1\r\n\r\n",
    "a long header line that spans many pieces\r\n2020-01-10,1,2,3,4,5\r\nx",
    "h\r\n2020-01-10," + std::string(97, '5') + ",1,2,3,4,5,6,7\r\n2020-01-12,a\r\n",
    // Breaks that are not all CR LF, a NUL and a byte above 0x7F: counted alike.
    "h\r2020-01-10\n\n\r\r\n",
    "\n\r",
    "h\r\n2020-01-10,\0,1\r\n"s,
    "h\r\n2020-01-10,caf\xE9\r\n",
    "\r\n\r\n\r",
    // Lone CRs and LFs in every place a border can fall: each a break, written as CR LF.
    "h\r2020-01-10,1,2,3,4,5\r2020-01-11,6\r",
    "h\n2020-01-10,1,2,3,4,5\n2020-01-11,6",
    "h\r\n2020-01-10,1\r\r\n\n2020-01-11,2\n\r2020-01-12,3\r",
    "\r\r\n\n\r\r",
};

const std::size_t kPieces[] = {1, 2, 3, 5, 7, 16, 64};

// Workers that read and rewrite a file's pieces: none (the calling thread alone), one, and
// the number a run uses.
const std::size_t kWorkers[] = {0, 1, kRewriteWorkers};

// A file of the given bytes in a folder of its own, open for reading as a run opens it.
class OpenFile
{
public:
    explicit OpenFile(const std::string &bytes) : name_(dir_.file("text.csv")), reader_(written(bytes)), file_(reader_)
    {}

    const std::string &Name() const { return name_; }
    const FileContent &Content() const { return file_; }

private:
    const std::string &written(const std::string &bytes) const
    {
        WriteBytes(name_, bytes);
        return name_;
    }

    TempDir dir_;
    std::string name_;
    FileReader reader_;
    FileContent file_;
};

std::string CountsOf(const BreakCounts &counts)
{
    return std::to_string(counts.crs) + " CR, " + std::to_string(counts.lfs) + " LF, " + std::to_string(counts.pairs)
           + " pairs" + (counts.nul ? ", NUL" : "") + (counts.beyondAscii ? ", beyond ASCII" : "")
           + (counts.endsWithBreak ? ", ends with a break" : "");
}

struct Rewrite
{
    std::string bytes;
    std::size_t steps = 0;
};

// The pieces' own counts, added up as a run adds them.
BreakCounts AddedUp(const std::vector<BreakCounts> &pieces)
{
    BreakCounts sum;
    for (const BreakCounts &piece : pieces)
        sum.Add(piece);
    return sum;
}

// Counting and rewriting fileText in each size of pieces give what the same text gives in
// memory, its breaks made CR LF; so do the counts the rewrite hands on piece by piece.
void ExpectReadLikeTheTextInMemory(const FileText &fileText, const std::string &text)
{
    const BreakCounts inMemory = CountBreaks(text.data(), text.size());
    const bool rewritable = !inMemory.nul;
    Rewrite expected;
    if (rewritable) {
        RawBuffer<char> normal;
        normal.append(text.data(), text.size());
        std::size_t start = 0;
        NormaliseBreaks(normal, start, inMemory);
        RewriteLinesAbove(
            std::string_view(normal.data() + start, normal.size() - start),
            [&](std::string_view piece) { expected.bytes += piece; }, [&] { ++expected.steps; });
    }
    ASSERT_EQ(fileText.Length(), text.size());
    for (const std::size_t piece : kPieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_EQ(CountsOf(CountBreaks(fileText, Pump::None(), piece)), CountsOf(inMemory));
        if (!rewritable)
            continue;
        for (const std::size_t workers : kWorkers) {
            SCOPED_TRACE(std::to_string(workers) + " workers");
            Rewrite streamed;
            std::vector<BreakCounts> counted;
            RewriteLinesAbove(
                fileText, [&](std::string_view bytes) { streamed.bytes += bytes; }, [&] { ++streamed.steps; }, piece,
                Pump::None(), workers,
                [&](std::size_t index, const BreakCounts &counts) {
                    EXPECT_EQ(index, counted.size());
                    counted.push_back(counts);
                });
            EXPECT_EQ(streamed.bytes, expected.bytes);
            EXPECT_EQ(streamed.steps, expected.steps);
            EXPECT_EQ(CountsOf(AddedUp(counted)), CountsOf(inMemory));
        }
    }
}

TEST(StreamedRead, CountsAndRewritesAsTheTextInMemory)
{
    for (const std::string &text : kTexts) {
        for (const std::size_t mark : {std::size_t(0), std::size_t(3)}) {
            SCOPED_TRACE(::testing::PrintToString(text) + (mark ? " after a mark" : ""));
            const OpenFile open(std::string(mark, '\xEF') + text);
            const FileContent &file = open.Content();
            ExpectReadLikeTheTextInMemory(FileText(file, mark), text);
        }
    }
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A UTF-16 text whose every character the code page has is read as its bytes: counted and
// rewritten as those bytes in memory, a final odd byte being no unit.
TEST(StreamedRead, Utf16UnitsAreReadAsTheirBytes)
{
    if (!AnsiCodePage::IsSingleByte())
        GTEST_SKIP() << "UTF-16 is read as bytes only in a single-byte code page";
    std::size_t tested = 0;
    for (const std::string &text : kTexts) {
        std::u16string units;
        AnsiCodePage::DecodeAppend(text, units);
        std::string narrow;
        if (!NarrowExactly(units, narrow) || narrow != text)
            continue;
        ++tested;
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(text) + (bigEndian ? " in UTF-16 BE" : " in UTF-16 LE"));
            const OpenFile open((bigEndian ? "\xFE\xFF" : "\xFF\xFE") + Utf16Bytes(units, bigEndian) + "\x41");
            const FileContent &file = open.Content();
            ExpectReadLikeTheTextInMemory(FileText(file, 2, bigEndian ? FileUnits::Utf16Be : FileUnits::Utf16Le), text);
        }
    }
    // Every text but the one above 0x7F has its bytes in any single-byte code page.
    EXPECT_GE(tested, std::size(kTexts) - 1);
}

// A character without a byte of its own stops the count, wherever it lies, so that the
// text is decoded as UTF-16 instead; met in the rewrite, it means another program changed
// the file since the count.
TEST(StreamedRead, AUtf16CharacterWithoutAByteIsNoText)
{
    if (!AnsiCodePage::IsSingleByte())
        GTEST_SKIP() << "UTF-16 is read as bytes only in a single-byte code page";
    const std::u16string text = u"h\r\n2020-01-10,1,2,3,4,5\r\n2020-01-11,\u4E00,2\r\n";
    const OpenFile open(Utf16Bytes(text, false));
    const FileContent &file = open.Content();
    const FileText fileText(file, 0, FileUnits::Utf16Le);
    for (const std::size_t piece : kPieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_TRUE(CountBreaks(fileText, Pump::None(), piece).needsUtf16);
        EXPECT_THROW(RewriteLinesAbove(
                         fileText, [](std::string_view) {}, [] {}, piece),
                     Exception);
    }
}

std::string Rows(std::size_t count)
{
    std::string text = "h\r\n";
    for (std::size_t i = 0; i < count; ++i)
        text += "2020-01-" + std::to_string(10 + i % 20) + ",1,2,3,4,5," + std::string(i % 7, 'x') + "\r\n";
    return text;
}

// A piece the file no longer holds fails the rewrite where it lies: what was handed on
// before it is the start of the whole rewrite, nothing after it is, and the steps are those
// of the lines handed on.
TEST(StreamedRead, AFailingPieceEndsTheRewriteThere)
{
    if (!AnsiCodePage::IsSingleByte())
        GTEST_SKIP() << "UTF-16 is read as bytes only in a single-byte code page";
    const std::string text = Rows(300);
    std::string whole;
    RewriteLinesAbove(
        std::string_view(text), [&](std::string_view piece) { whole += piece; }, [] {});
    std::u16string units(text.begin(), text.end());
    units[units.size() / 2] = u'\u4E00';
    const OpenFile open(Utf16Bytes(units, false));
    const FileContent &file = open.Content();
    const FileText fileText(file, 0, FileUnits::Utf16Le);
    for (const std::size_t piece : {std::size_t(7), std::size_t(64), std::size_t(1000)}) {
        for (const std::size_t workers : kWorkers) {
            SCOPED_TRACE("pieces of " + std::to_string(piece) + ", " + std::to_string(workers) + " workers");
            Rewrite streamed;
            EXPECT_THROW(RewriteLinesAbove(
                             fileText, [&](std::string_view bytes) { streamed.bytes += bytes; },
                             [&] { ++streamed.steps; }, piece, Pump::None(), workers),
                         Exception);
            EXPECT_LT(streamed.bytes.size(), whole.size() / 2);
            EXPECT_EQ(streamed.bytes, whole.substr(0, streamed.bytes.size()));
            EXPECT_EQ(streamed.steps, std::size_t(std::count(streamed.bytes.begin(), streamed.bytes.end(), '\n')));
        }
    }
}

// The last line's step comes once the whole text is read, even where the pieces after the
// one the line starts in hold nothing else: a file shortened at that step is saved whole,
// as the run read it. (Windows refuses the shortening: the file is shared for reading only.)
TEST(StreamedRead, TheLastStepComesOnceTheWholeTextIsRead)
{
    const std::string text = Rows(50) + "2020-01-10," + std::string(300, '7');
    std::string whole;
    std::size_t lines = 0;
    RewriteLinesAbove(
        std::string_view(text), [&](std::string_view piece) { whole += piece; }, [&] { ++lines; });
    for (const std::size_t workers : kWorkers) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const OpenFile open(text);
        const FileContent &file = open.Content();
        Rewrite streamed;
        EXPECT_NO_THROW(RewriteLinesAbove(
            FileText(file, 0), [&](std::string_view bytes) { streamed.bytes += bytes; },
            [&] {
                if (++streamed.steps == lines) {
                    try {
                        WriteBytes(open.Name(), "h\r\n");
                    } catch (const std::runtime_error &) {
                    }
                }
            },
            64, Pump::None(), workers));
        EXPECT_EQ(streamed.bytes, whole);
    }
}

// What the receiver of the pieces throws ends the rewrite with nothing handed on after it;
// so does what a step throws, on the calling thread, while workers are reading ahead.
TEST(StreamedRead, AFailureOfTheReceiverOrOfAStepEndsTheRewrite)
{
    const std::string text = Rows(300);
    const OpenFile open(text);
    const FileContent &file = open.Content();
    const FileText fileText(file, 0);
    for (const std::size_t workers : kWorkers) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        std::size_t emitted = 0, afterTheFailure = 0;
        EXPECT_THROW(RewriteLinesAbove(
                         fileText,
                         [&](std::string_view) {
                             if (emitted == 3)
                                 ++afterTheFailure;
                             if (++emitted == 3)
                                 throw std::runtime_error("full");
                         },
                         [] {}, 64, Pump::None(), workers),
                     std::runtime_error);
        EXPECT_EQ(afterTheFailure, 0u);

        std::size_t steps = 0;
        EXPECT_THROW(RewriteLinesAbove(
                         fileText, [](std::string_view) {},
                         [&] {
                             if (++steps == 10)
                                 throw std::runtime_error("stop");
                         },
                         64, Pump::None(), workers),
                     std::runtime_error);
        EXPECT_EQ(steps, 10u);
    }
}

// A lone LF beside CR LF pairs, wherever the pieces end, ends its line there and never makes
// one of negative length.
TEST(StreamedRead, ABreakChangedSinceTheCountStaysWithinTheLine)
{
    const std::string text = "h\r\n\n2020-01-10,1,2,3,4,5\n\r\n";
    for (const std::size_t piece : kPieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        const OpenFile open(text);
        const FileContent &file = open.Content();
        Rewrite streamed;
        RewriteLinesAbove(
            FileText(file, 0), [&](std::string_view bytes) { streamed.bytes += bytes; }, [&] { ++streamed.steps; },
            piece);
        EXPECT_EQ(streamed.bytes, "\r\n2020.01.10,00:00,1,2,3,4\r\n\r\n");
        EXPECT_EQ(streamed.steps, 3u);
    }
}

} // namespace
