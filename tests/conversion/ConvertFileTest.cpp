#include "ConvertError.h"
#include "ConvertFile.h"
#include "AnsiCodePage.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "ReferenceRun.h"
#include "TempDir.h"
#include "Utf16Bytes.h"
#include "SystemCodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct Outcome
{
    std::string error; // empty when the run completed
    std::string bytes; // the file afterwards
    std::u16string text;
    int percent = -1;
    long pumps = 0;      // after a step of the gauge
    long otherPumps = 0; // while the file is loaded or flushed to disk
};

// A gauge that shows bytes, as the command line's does for a run in one pass. Keeps each
// byte count it is given, and the file's size as it stood at the run's first step.
class BytesGauge : public HeadlessGauge
{
public:
    void SetBytesDone(std::uint64_t done, std::uint64_t total) override
    {
        firstStep();
        done_.push_back(done);
        total_ = total;
    }

    // A run that could not go in one pass steps lines, as for any gauge.
    void SetMaxValue(int value) override
    {
        firstStep();
        steppedLines_ = true;
        HeadlessGauge::SetMaxValue(value);
    }

    void SetFileSize(std::uint64_t bytes) override { fileSize_ = bytes; }

    const std::vector<std::uint64_t> &Done() const { return done_; }
    std::uint64_t Total() const { return total_; }
    bool SteppedLines() const { return steppedLines_; }
    std::optional<std::uint64_t> FileSizeAtFirstStep() const { return fileSizeAtFirstStep_; }

private:
    void firstStep()
    {
        if (!stepped_)
            fileSizeAtFirstStep_ = fileSize_;
        stepped_ = true;
    }

    bool steppedLines_ = false;
    std::vector<std::uint64_t> done_;
    std::uint64_t total_ = 0;
    bool stepped_ = false;
    std::optional<std::uint64_t> fileSize_;
    std::optional<std::uint64_t> fileSizeAtFirstStep_;
};

// input in a file of its own, converted by convert with gauge.
template <class Gauge, class Convert>
Outcome ConvertWith(const std::string &input, std::size_t capacity, Gauge &gauge, Convert convert)
{
    TempDir dir;
    const std::string name = dir.file("records.csv");
    WriteBytes(name, input);
    LineList list(capacity);
    Outcome run;
    try {
        int last = gauge.Progress();
        const auto pump = [&] {
            ++(gauge.Progress() != last ? run.pumps : run.otherPumps);
            last = gauge.Progress();
        };
        convert(name, list, gauge, pump);
    } catch (const Exception &error) {
        run.error = error.what();
    }
    run.bytes = ReadBytes(name);
    run.text = list.Text();
    run.percent = gauge.PercentDone();
    return run;
}

// ConvertFile without a check of the text's layout, as the window converts.
void ConvertAnyFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                    const Pump &pump)
{
    ConvertFile(fileName, lines, gauge, RunPass::Counted, pump);
}

// The same in one pass, as the command line converts.
void ConvertAnyFileInOnePass(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                             const std::function<void()> &pump)
{
    ConvertFile(fileName, lines, gauge, RunPass::One, pump);
}

// Through ConvertFile, or through the reference run line by line.
Outcome ConvertBytes(const std::string &input, bool reference = false,
                     std::size_t capacity = LineList::kDefaultCapacity)
{
    HeadlessGauge gauge;
    return ConvertWith(input, capacity, gauge, reference ? ReferenceRun : ConvertAnyFile);
}

// Through ConvertFile in one pass where the text allows it, with a gauge that shows bytes.
Outcome ConvertBytesInOnePass(const std::string &input, std::size_t capacity = LineList::kDefaultCapacity,
                              BytesGauge *seen = nullptr)
{
    BytesGauge own;
    BytesGauge &gauge = seen ? *seen : own;
    return ConvertWith(input, capacity, gauge, ConvertAnyFileInOnePass);
}

struct FileCase
{
    const char *what;
    std::string input;
    std::string output;
    // The output, or the input read without a byte-order mark, is in Windows-1252.
    bool windows1252 = false;
};

// The tests hold the bytes that Windows-1252 gives; other code pages have fixtures of their own.
bool IsWindows1252()
{
    return SystemCodePage() == 1252;
}

const std::string kHeader = "Date,Open,High,Low,Close,Volume";
const std::string kRow1 = "2020-01-10,10.5,11,10.1,10.9,12345";
const std::string kRow2 = "2020-01-13,11,12,10,11.5,999";
const std::string kOut1 = "2020.01.10,00:00,10.5,11,10.1,10.9";
const std::string kOut2 = "2020.01.13,00:00,11,12,10,11.5";

// An ASCII text as UTF-16 units.
std::u16string Wide(const std::string &text)
{
    return std::u16string(text.begin(), text.end());
}

// A text whose breaks are CR LF with each break made, in turn, what breaks gives.
std::string WithBreaks(const std::string &text, const std::vector<std::string> &breaks)
{
    std::string out;
    std::size_t turn = 0, from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        out += text.substr(from, at - from) + breaks[turn++ % breaks.size()];
    return out + text.substr(from);
}

std::string LfOnly(const std::string &text)
{
    return WithBreaks(text, {"\n"});
}
std::string CrOnly(const std::string &text)
{
    return WithBreaks(text, {"\r"});
}
std::string Mixed(const std::string &text)
{
    return WithBreaks(text, {"\r\n", "\n", "\r", "\n", "\n"});
}

std::string Ansi(const std::u16string &text)
{
    std::string bytes;
    AnsiCodePage::EncodeAppend(text, bytes);
    return bytes;
}

const FileCase kFileCases[] = {
    {"header with CR LF", kHeader + "\r\n" + kRow1 + "\r\n" + kRow2 + "\r\n", kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"no final break", kHeader + "\r\n" + kRow1 + "\r\n" + kRow2, kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"LF only", kHeader + "\n" + kRow1 + "\n" + kRow2 + "\n", kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"CR only", kHeader + "\r" + kRow1 + "\r" + kRow2 + "\r", kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"LF CR is two breaks", kHeader + "\n\r" + kRow1 + "\n", "\r\n" + kOut1 + "\r\n"},
    {"two final breaks", kHeader + "\r\n" + kRow1 + "\r\n\r\n", kOut1 + "\r\n\r\n"},
    {"an empty line among the data", kHeader + "\r\n" + kRow1 + "\r\n\r\n" + kRow2 + "\r\n",
     kOut1 + "\r\n\r\n" + kOut2 + "\r\n"},
    {"one line with a break", kHeader + "\r\n", ""},
    {"one line without a break", kHeader, ""},
    {"the first line goes whatever it holds", kRow1 + "\r\n" + kRow2 + "\r\n", kOut2 + "\r\n"},
    {"UTF-8 with a mark", "\xEF\xBB\xBFh\r\n2020-01-10,caf\xC3\xA9,\xE2\x82\xAC\r\n",
     "2020.01.10,00:00,caf\xE9,\x80\r\n", true},
    {"UTF-8 with a mark, best fit", "\xEF\xBB\xBFh\r\n2020-01-10,\xC4\x80,\xE4\xB8\xAD\r\n", "2020.01.10,00:00,A,?\r\n",
     true},
    {"UTF-16 LE within Windows-1252", Utf16(u"h\r\n2020-01-10,caf\u00e9,\u20ac\u0081\r\n", false),
     "2020.01.10,00:00,caf\xE9,\x80\x81\r\n", true},
    {"UTF-16 BE within Windows-1252, final odd byte", Utf16(u"h\n2020-01-10,\u00ff\n", true) + "\x41",
     "2020.01.10,00:00,\xFF\r\n", true},
    {"UTF-16 LE, final odd byte", Utf16(u"h\r\n2020-01-10,\u0100,\u20ac\r\n", false) + "\x41",
     "2020.01.10,00:00,A,\x80\r\n", true},
    {"UTF-16 BE, final odd byte", Utf16(u"h\r\n2020-01-10,\U0001F600,x\r\n", true) + "\x41",
     "2020.01.10,00:00," + Ansi(u"\U0001F600") + ",x\r\n", true},
    {"Windows-1252 high bytes stay", "h\r\n2020-01-10,\x80\x81\x8D\x8F\x90\x9D\xFF,\xA0\r\n",
     "2020.01.10,00:00,\x80\x81\x8D\x8F\x90\x9D\xFF,\xA0\r\n", true},
    {"a line longer than 4096 characters", "h\r\n2020-01-10," + std::string(5000, '7') + ",2,3,4,5\r\n",
     "2020.01.10,00:00," + std::string(5000, '7') + ",2,3,4\r\n"},
};

TEST(ConvertFile, RewritesFilesInPlace)
{
    for (const FileCase &c : kFileCases) {
        if (c.windows1252 && !IsWindows1252())
            continue;
        for (const bool reference : {false, true}) {
            const Outcome run = ConvertBytes(c.input, reference);
            EXPECT_EQ(run.error, "") << c.what;
            EXPECT_EQ(run.bytes, c.output) << c.what << (reference ? " (reference run)" : "");
        }
        const Outcome once = ConvertBytesInOnePass(c.input);
        EXPECT_EQ(once.error, "") << c.what << " (one pass)";
        EXPECT_EQ(once.bytes, c.output) << c.what << " (one pass)";
    }
}

struct CodePageCase
{
    unsigned codePage;
    const char *what;
    std::string input;
    std::string output;
};

// Files in the code pages of a Western, a Russian and a Japanese Windows, and their text in
// UTF-8 and UTF-16: each run writes that code page's bytes. In Shift-JIS a character is
// one or two bytes and a second byte may be '\\' (0x5C); positions count characters.
const CodePageCase kCodePageCases[] = {
    {1252, "Windows-1252", "h\r\n2020-01-10,caf\xE9,\x80\r\n", "2020.01.10,00:00,caf\xE9,\x80\r\n"},
    {1252, "UTF-8 into Windows-1252", "\xEF\xBB\xBFh\r\n2020-01-10,caf\xC3\xA9,\xE2\x82\xAC\r\n",
     "2020.01.10,00:00,caf\xE9,\x80\r\n"},
    {1251, "Windows-1251", "h\r\n2020-01-10,\xCA\xF3\xF0\xF1,\x88,1,2,3\r\n",
     "2020.01.10,00:00,\xCA\xF3\xF0\xF1,\x88,1,2\r\n"},
    {1251, "UTF-8 into Windows-1251", "\xEF\xBB\xBFh\r\n2020-01-10,\xD0\x9A\xD1\x83\xD1\x80\xD1\x81,\xE2\x82\xAC\r\n",
     "2020.01.10,00:00,\xCA\xF3\xF0\xF1,\x88\r\n"},
    {1251, "UTF-16 into Windows-1251", Utf16(u"h\r\n2020-01-10,\u041a\u0443\u0440\u0441\r\n", false),
     "2020.01.10,00:00,\xCA\xF3\xF0\xF1\r\n"},
    {932, "Shift-JIS", "h\r\n2020-01-10,\x93\xFA\x96\x7B\x95\x5C,\xB1,1,2,3\r\n",
     "2020.01.10,00:00,\x93\xFA\x96\x7B\x95\x5C,\xB1,1,2\r\n"},
    {932, "Shift-JIS date in full-width digits", "h\r\n\x82\x51\x82\x4F\x82\x51\x82\x4F-01-10,1,2\r\n",
     "\x82\x51\x82\x4F\x82\x51\x82\x4F.01.10,00:00,1,2\r\n"},
    {932, "UTF-8 into Shift-JIS", "\xEF\xBB\xBFh\r\n2020-01-10,\xE6\x97\xA5\xE6\x9C\xAC\xE8\xA1\xA8,\xEF\xBD\xB1\r\n",
     "2020.01.10,00:00,\x93\xFA\x96\x7B\x95\x5C,\xB1\r\n"},
    {932, "UTF-16 into Shift-JIS", Utf16(u"h\r\n2020-01-10,\u65e5\u672c\u8868\r\n", true),
     "2020.01.10,00:00,\x93\xFA\x96\x7B\x95\x5C\r\n"},
};

TEST(ConvertFile, WritesTheBytesOfTheSystemsCodePage)
{
    int ran = 0;
    for (const CodePageCase &c : kCodePageCases) {
        if (c.codePage != SystemCodePage())
            continue;
        ++ran;
        for (const bool reference : {false, true}) {
            const Outcome run = ConvertBytes(c.input, reference);
            EXPECT_EQ(run.error, "") << c.what;
            EXPECT_EQ(run.bytes, c.output) << c.what << (reference ? " (reference run)" : "");
        }
        const Outcome once = ConvertBytesInOnePass(c.input);
        EXPECT_EQ(once.error, "") << c.what << " (one pass)";
        EXPECT_EQ(once.bytes, c.output) << c.what << " (one pass)";
    }
    if (ran == 0)
        GTEST_SKIP() << "no fixtures for code page " << SystemCodePage();
}

// A UTF-16 file is read a piece at a time: characters on both sides of the piece
// boundaries, and one that needs UTF-16 far into the file, give the same bytes as the
// Windows-1252 file with the same text.
TEST(ConvertFile, ReadsBigUtf16FilesLikeTheirWindows1252Text)
{
    std::u16string text = u"Date,Value\r\n";
    for (std::size_t i = 0; i < 60000; ++i)
        text += u"2020-01-10,caf\u00e9,\u20ac" + std::u16string(i % 7, u'9') + u",3,4,5,6\r\n";
    std::string ansi;
    AnsiCodePage::EncodeAppend(text, ansi);
    const std::string expected = ConvertBytes(ansi).bytes;
    ASSERT_GT(expected.size(), 1000000u);
    for (const bool bigEndian : {false, true}) {
        const Outcome outcome = ConvertBytes(Utf16(text, bigEndian));
        EXPECT_EQ(outcome.error, "");
        EXPECT_TRUE(outcome.bytes == expected) << (bigEndian ? "big-endian" : "little-endian");
    }
    std::u16string late = text;
    late.insert(late.end() - 4, u'\u0100');
    std::string lateAnsi;
    AnsiCodePage::EncodeAppend(late, lateAnsi);
    EXPECT_TRUE(ConvertBytes(Utf16(late, false)).bytes == ConvertBytes(lateAnsi).bytes);
}

// Big files go from the file to the new file a piece at a time, without lines in memory:
// the same bytes, messages and buffer text as a run line by line through Get and Put, with
// lines across the pieces' borders, a line longer than a piece, a CR LF split by the load's
// pieces, and texts that need a decoded copy first.
TEST(ConvertFile, StreamingBigFilesEqualsARunLineByLine)
{
    const std::size_t loadPiece = std::size_t(4) << 20;
    std::string rows = "Date,Open,High,Low,Close,Volume\r\n";
    for (std::size_t i = 0; rows.size() < loadPiece - 40; ++i)
        rows += kRow1.substr(0, 11 + i % 23) + std::string(i % 5, ',') + "\r\n";
    // The load's first piece ends between a CR and its LF.
    rows += std::string(loadPiece - 1 - rows.size(), '7') + "\r\n";
    std::string longLine = rows + "2020-01-10," + std::string(300 << 10, '5') + ",1,2,3,4,5,6\r\n" + kRow2;

    struct Case
    {
        const char *what;
        std::string input;
        bool onePass = true; // with a gauge that follows bytes
    };
    const Case cases[] = {
        {"Windows-1252, CR LF", longLine},
        {"Windows-1252, ending in two breaks", rows + kRow1 + "\r\n\r\n"},
        {"a lone LF far in", rows + kRow1 + "\n" + kRow2 + "\r\n"},
        {"LF breaks", LfOnly(longLine)},
        {"CR breaks", CrOnly(longLine)},
        {"mixed breaks", Mixed(longLine)},
        {"UTF-16 LE, LF breaks", Utf16(Wide(LfOnly(longLine)), false)},
        {"UTF-8 with a mark, ASCII only", "\xEF\xBB\xBF" + longLine},
        {"UTF-8 with a mark and a Windows-1252 character", "\xEF\xBB\xBF" + rows + "2020-01-10,caf\xC3\xA9\r\n", false},
        {"UTF-16 LE", Utf16(std::u16string(longLine.begin(), longLine.end()), false)},
        {"UTF-16 LE, a character without a byte far in", Utf16(Wide(longLine) + u"\u4e2d\r\n", false), false},
        {"a NUL far in", rows + kRow1 + std::string(1, '\0') + "\r\n"},
    };
    // Each run has a folder of its own: the messages are held against each other without it.
    const auto withoutPath = [](const std::string &message) {
        const std::size_t open = message.find('"'), close = message.rfind('"');
        return open == std::string::npos ? message : message.substr(0, open) + message.substr(close);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome streamed = ConvertBytes(c.input);
        const Outcome reference = ConvertBytes(c.input, true);
        EXPECT_EQ(withoutPath(streamed.error), withoutPath(reference.error));
        EXPECT_TRUE(streamed.bytes == reference.bytes);
        EXPECT_TRUE(streamed.text == reference.text);
        EXPECT_EQ(streamed.percent, reference.percent);

        BytesGauge gauge;
        const Outcome once = ConvertBytesInOnePass(c.input, LineList::kDefaultCapacity, &gauge);
        EXPECT_EQ(withoutPath(once.error), withoutPath(reference.error));
        EXPECT_TRUE(once.bytes == reference.bytes);
        EXPECT_TRUE(once.text == reference.text);
        // The bytes go up to the file's size, a piece at a time, where the pass got through;
        // a text the pass cannot take is converted line by line instead. Either way the run
        // has told the gauge the size of the file it loaded before its first step.
        if (reference.error.empty()) {
            EXPECT_EQ(gauge.SteppedLines(), !c.onePass);
            EXPECT_EQ(gauge.FileSizeAtFirstStep(), c.input.size());
        }
        if (c.onePass && reference.error.empty()) {
            EXPECT_TRUE(std::is_sorted(gauge.Done().begin(), gauge.Done().end()));
            EXPECT_EQ(gauge.Done().back(), c.input.size());
            EXPECT_EQ(gauge.Total(), c.input.size());
            EXPECT_GT(gauge.Done().size(), 8u);
        }
    }
}

// A big file's load and save call the pump too, between pieces, so that a window goes on
// answering; the gauge still steps once per line.
TEST(ConvertFile, PumpsWhileABigFileIsLoaded)
{
    std::string input = kHeader + "\r\n";
    std::size_t lines = 1;
    for (; input.size() < (9u << 20); ++lines)
        input += kRow1 + "\r\n";
    TempDir dir;
    const std::string name = dir.file("big.csv");
    WriteBytes(name, input);
    LineList list;
    HeadlessGauge gauge;
    long beforeTheLines = 0, steps = 0;
    int last = 0;
    EXPECT_EQ(ConvertError(name, list, gauge,
                           [&] {
                               if (gauge.Progress() == 0 && gauge.MaxValue() == 100)
                                   ++beforeTheLines;
                               steps += gauge.Progress() != last;
                               last = gauge.Progress();
                           }),
              "");
    EXPECT_GE(beforeTheLines, 2);
    EXPECT_EQ(steps, static_cast<long>(lines - 1));
    EXPECT_EQ(list.Count(), lines - 1);
}

TEST(ConvertFile, StopsOnATextWithoutLinesAndLeavesTheFileAlone)
{
    const std::string inputs[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xFF\xFE\x41",
                                  "\xEF\xBB\xBFh\r\n2020-01-10,\xFF\r\n", "\xEF\xBB\xBFh\r\n2020-01-10,\xC3",
                                  // The invalid byte comes after a character that needs UTF-16.
                                  "\xEF\xBB\xBFh\r\n2020-01-10,\xC4\x80,2,3\r\n2020-01-11,\xFF\r\n"};
    for (const std::string &input : inputs) {
        for (const Outcome &run : {ConvertBytes(input), ConvertBytesInOnePass(input)}) {
            EXPECT_EQ(run.error, "Value must be between 1 and 2147483647");
            EXPECT_EQ(run.bytes, input);
            EXPECT_EQ(run.text, u"");
        }
    }
}

TEST(ConvertFile, StepsTheGaugeOncePerLineAndPumpsAfterEach)
{
    const Outcome two = ConvertBytes(kHeader + "\r\n" + kRow1 + "\r\n");
    EXPECT_EQ(two.percent, 100);
    EXPECT_EQ(two.pumps, 1);

    const Outcome one = ConvertBytes(kHeader + "\r\n");
    EXPECT_EQ(one.percent, 0);
    EXPECT_EQ(one.pumps, 0);
    EXPECT_EQ(one.bytes, "");

    std::string many = kHeader + "\r\n";
    for (int i = 0; i < 250; ++i)
        many += kRow1 + "\r\n";
    const Outcome run = ConvertBytes(many);
    EXPECT_EQ(run.percent, 100);
    EXPECT_EQ(run.pumps, 250);
}

TEST(ConvertFile, GaugeShowsEachStepWhileTheRunGoesOn)
{
    TempDir dir;
    const std::string name = dir.file("two.csv");
    WriteBytes(name, kHeader + "\r\n" + kRow1 + "\r\n");
    LineList lines;
    HeadlessGauge gauge;
    std::vector<int> seen;
    ConvertFile(name, lines, gauge, RunPass::Counted, [&] {
        // The load may pump before the first step (a text that needs UTF-16 is decoded on a
        // thread of its own meanwhile) and the save while the file is flushed to disk.
        if (gauge.Progress() == 0)
            return;
        if (seen.empty() || seen.back() != gauge.PercentDone())
            seen.push_back(gauge.PercentDone());
    });
    EXPECT_EQ(seen, std::vector<int>{100});
}

TEST(ConvertFile, KeepsTheConvertedTextInTheBuffer)
{
    const Outcome run = ConvertBytes(kHeader + "\r\n" + kRow1 + "\r\n");
    EXPECT_EQ(run.text, std::u16string(kOut1.begin(), kOut1.end()) + u"\r\n");
}

TEST(ConvertFile, RefusesATextHoldingNul)
{
    TempDir dir;
    const std::string name = dir.file("utf16.csv");
    const std::string input = "h\0\r\0\n\0"s + "2\0"s; // UTF-16 LE without a mark
    WriteBytes(name, input);
    LineList lines;
    EXPECT_EQ(ConvertError(name, lines), "Cannot convert file \"" + name
                                             + "\". Its text holds a NUL character, which a text file cannot hold; "
                                               "a UTF-16 file needs a byte-order mark to be read as UTF-16");
    EXPECT_EQ(ReadBytes(name), input);
}

TEST(ConvertFile, RefusesATextBeyondTheCapacity)
{
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    const std::string inputs[] = {input, "\xEF\xBB\xBF" + input, Utf16(u"h\r\n2020-01-10,1\r\n", false),
                                  "a\nb\nc\nd\n"};
    for (const std::string &bytes : inputs) {
        for (const Outcome &run : {ConvertBytes(bytes, false, 10), ConvertBytesInOnePass(bytes, 10)}) {
            EXPECT_EQ(run.error, "Text exceeds memo capacity");
            EXPECT_EQ(run.bytes, bytes);
        }
    }
    // Exactly at the capacity is still fine: "h\r\nabcdefghij" is 13 characters.
    EXPECT_EQ(ConvertBytes("h\r\n2020-01-10", false, 13).bytes, "2020.01.10,00:00\r\n");
    EXPECT_EQ(ConvertBytes("h\n2020-01-10", false, 12).error, "Text exceeds memo capacity");
    EXPECT_EQ(ConvertBytesInOnePass("h\r\n2020-01-10", 13).bytes, "2020.01.10,00:00\r\n");
    EXPECT_EQ(ConvertBytesInOnePass("h\n2020-01-10", 12).error, "Text exceeds memo capacity");
}

TEST(ConvertFile, ConvertsADotFileLikeAnyOther)
{
    TempDir dir;
    const std::string name = dir.file(".hidden.csv");
    WriteBytes(name, kHeader + "\r\n" + kRow1 + "\r\n");
    LineList lines;
    EXPECT_EQ(ConvertError(name, lines), "");
    EXPECT_EQ(ReadBytes(name), kOut1 + "\r\n");
}

} // namespace
