#include "ConversionRun.h"
#include "ConvertFile.h"
#include "ForwardingLines.h"
#include "Cp1252.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

struct Outcome
{
    std::string error;  // empty when the run completed
    std::string bytes;  // the file afterwards
    std::u16string text;
    int percent = -1;
    long pumps = 0;
};

Outcome ConvertBytes(const std::string &input, bool generalPath = false, std::size_t capacity = LineList::kDefaultCapacity)
{
    TempDir dir;
    const std::string name = dir.file("records.csv");
    WriteBytes(name, input);
    LineList list(capacity);
    ForwardingLines general(list);
    HeadlessGauge gauge;
    Outcome run;
    try {
        ConvertFile(name, generalPath ? static_cast<LineBuffer &>(general) : list, gauge, [&] { ++run.pumps; });
    } catch (const Exception &error) {
        run.error = error.what();
    }
    run.bytes = ReadBytes(name);
    run.text = list.Text();
    run.percent = gauge.PercentDone();
    return run;
}

struct FileCase
{
    const char *what;
    std::string input;
    std::string output;
};

const std::string kHeader = "Date,Open,High,Low,Close,Volume";
const std::string kRow1 = "2020-01-10,10.5,11,10.1,10.9,12345";
const std::string kRow2 = "2020-01-13,11,12,10,11.5,999";
const std::string kOut1 = "2020.01.10,00:00,10.5,11,10.1,10.9";
const std::string kOut2 = "2020.01.13,00:00,11,12,10,11.5";

std::string Utf16(const std::u16string &text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

const FileCase kFileCases[] = {
    {"header with CR LF", kHeader + "\r\n" + kRow1 + "\r\n" + kRow2 + "\r\n", kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"no final break", kHeader + "\r\n" + kRow1 + "\r\n" + kRow2, kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"LF only", kHeader + "\n" + kRow1 + "\n" + kRow2 + "\n", kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"CR only", kHeader + "\r" + kRow1 + "\r" + kRow2 + "\r", kOut1 + "\r\n" + kOut2 + "\r\n"},
    {"LF CR is two breaks", kHeader + "\n\r" + kRow1 + "\n", "\r\n" + kOut1 + "\r\n"},
    {"two final breaks", kHeader + "\r\n" + kRow1 + "\r\n\r\n", kOut1 + "\r\n\r\n"},
    {"an empty line among the data", kHeader + "\r\n" + kRow1 + "\r\n\r\n" + kRow2 + "\r\n", kOut1 + "\r\n\r\n" + kOut2 + "\r\n"},
    {"one line with a break", kHeader + "\r\n", ""},
    {"one line without a break", kHeader, ""},
    {"the first line goes whatever it holds", kRow1 + "\r\n" + kRow2 + "\r\n", kOut2 + "\r\n"},
    {"UTF-8 with a mark", "\xEF\xBB\xBFh\r\n2020-01-10,caf\xC3\xA9,\xE2\x82\xAC\r\n", "2020.01.10,00:00,caf\xE9,\x80\r\n"},
    {"UTF-8 with a mark, best fit", "\xEF\xBB\xBFh\r\n2020-01-10,\xC4\x80,\xE4\xB8\xAD\r\n", "2020.01.10,00:00,A,?\r\n"},
    {"UTF-16 LE within Windows-1252", Utf16(u"h\r\n2020-01-10,caf\u00e9,\u20ac\u0081\r\n", false), "2020.01.10,00:00,caf\xE9,\x80\x81\r\n"},
    {"UTF-16 BE within Windows-1252, final odd byte", Utf16(u"h\n2020-01-10,\u00ff\n", true) + "\x41", "2020.01.10,00:00,\xFF\r\n"},
    {"UTF-16 LE, final odd byte", Utf16(u"h\r\n2020-01-10,\u0100,\u20ac\r\n", false) + "\x41", "2020.01.10,00:00,A,\x80\r\n"},
    {"UTF-16 BE, final odd byte", Utf16(u"h\r\n2020-01-10,\U0001F600,x\r\n", true) + "\x41", "2020.01.10,00:00,?,x\r\n"},
    {"Windows-1252 high bytes stay", "h\r\n2020-01-10,\x80\x81\x8D\x8F\x90\x9D\xFF,\xA0\r\n", "2020.01.10,00:00,\x80\x81\x8D\x8F\x90\x9D\xFF,\xA0\r\n"},
    {"a line longer than 4096 characters", "h\r\n2020-01-10," + std::string(5000, '7') + ",2,3,4,5\r\n", "2020.01.10,00:00," + std::string(5000, '7') + ",2,3,4\r\n"},
};

TEST(ConvertFile, RewritesFilesInPlace)
{
    for (const FileCase &c : kFileCases) {
        for (const bool general : {false, true}) {
            const Outcome run = ConvertBytes(c.input, general);
            EXPECT_EQ(run.error, "") << c.what;
            EXPECT_EQ(run.bytes, c.output) << c.what << (general ? " (general path)" : "");
        }
    }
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
    Cp1252::EncodeAppend(text, ansi);
    const std::string expected = ConvertBytes(ansi).bytes;
    ASSERT_GT(expected.size(), 1000000u);
    for (const bool bigEndian : {false, true}) {
        const Outcome outcome = ConvertBytes(Utf16(text, bigEndian));
        EXPECT_EQ(outcome.error, "");
        EXPECT_TRUE(outcome.bytes == expected) << (bigEndian ? "big-endian" : "little-endian");
    }
    std::u16string late = text;
    late.insert(late.size() - 4, u"\u0100");
    std::string lateAnsi;
    Cp1252::EncodeAppend(late, lateAnsi);
    EXPECT_TRUE(ConvertBytes(Utf16(late, false)).bytes == ConvertBytes(lateAnsi).bytes);
}

TEST(ConvertFile, StopsOnATextWithoutLinesAndLeavesTheFileAlone)
{
    const std::string inputs[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xFF\xFE\x41", "\xEF\xBB\xBFh\r\n2020-01-10,\xFF\r\n",
                                  "\xEF\xBB\xBFh\r\n2020-01-10,\xC3",
                                  // The invalid byte comes after a character that needs UTF-16.
                                  "\xEF\xBB\xBFh\r\n2020-01-10,\xC4\x80,2,3\r\n2020-01-11,\xFF\r\n"};
    for (const std::string &input : inputs) {
        const Outcome run = ConvertBytes(input);
        EXPECT_EQ(run.error, "Value must be between 1 and 2147483647");
        EXPECT_EQ(run.bytes, input);
        EXPECT_EQ(run.text, u"");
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
    ConvertFile(name, lines, gauge, [&] { seen.push_back(gauge.PercentDone()); });
    EXPECT_EQ(seen, std::vector<int>{100});
}

TEST(ConvertFile, KeepsTheConvertedTextInTheBuffer)
{
    const Outcome run = ConvertBytes(kHeader + "\r\n" + kRow1 + "\r\n");
    EXPECT_EQ(run.text, std::u16string(kOut1.begin(), kOut1.end()) + u"\r\n");
}

TEST(ConvertFile, FailsToOpenAMissingFileAndKeepsTheBuffer)
{
    TempDir dir;
    LineList lines;
    lines.SetText(u"previous\r\n");
    EXPECT_EQ(ConvertError(dir.file("missing.csv"), lines),
              "Cannot open file \"" + dir.file("missing.csv") + "\". No such file or directory");
    EXPECT_EQ(lines.Text(), u"previous\r\n");
}

TEST(ConvertFile, NamesTheFileByItsAbsolutePath)
{
    TempDir dir;
    const std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    LineList lines;
    const std::string message = ConvertError("sub/../gone.csv", lines);
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(message, "Cannot open file \"" + dir.file("gone.csv") + "\". No such file or directory");
}

TEST(ConvertFile, RefusesWhatIsNotARegularFile)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    LineList lines;
    EXPECT_EQ(ConvertError(dir.path(), lines), "Cannot open file \"" + dir.path() + "\". Is a directory");
    EXPECT_EQ(ConvertError(fifo, lines), "Cannot open file \"" + fifo + "\". Not a regular file");
    EXPECT_EQ(ConvertError("/dev/zero", lines), "Cannot open file \"/dev/zero\". Not a regular file");
}

TEST(ConvertFile, RefusesATextHoldingNul)
{
    TempDir dir;
    const std::string name = dir.file("utf16.csv");
    const std::string input = "h\0\r\0\n\0"s + "2\0"s;  // UTF-16 LE without a mark
    WriteBytes(name, input);
    LineList lines;
    EXPECT_EQ(ConvertError(name, lines),
              "Cannot convert file \"" + name + "\". Its text holds a NUL character, which a text file cannot hold; "
              "a UTF-16 file needs a byte-order mark to be read as UTF-16");
    EXPECT_EQ(ReadBytes(name), input);
}

TEST(ConvertFile, RefusesATextBeyondTheCapacity)
{
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    const std::string inputs[] = {input, "\xEF\xBB\xBF" + input, Utf16(u"h\r\n2020-01-10,1\r\n", false), "a\nb\nc\nd\n"};
    for (const std::string &bytes : inputs) {
        const Outcome run = ConvertBytes(bytes, false, 10);
        EXPECT_EQ(run.error, "Text exceeds memo capacity");
        EXPECT_EQ(run.bytes, bytes);
    }
    // Exactly at the capacity is still fine: "h\r\nabcdefghij" is 13 characters.
    EXPECT_EQ(ConvertBytes("h\r\n2020-01-10", false, 13).bytes, "2020.01.10,00:00\r\n");
    EXPECT_EQ(ConvertBytes("h\n2020-01-10", false, 12).error, "Text exceeds memo capacity");
}

TEST(ConvertFile, FailsToOpenAFileLockedForWriting)
{
    TempDir dir;
    const std::string name = dir.file("locked.csv");
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    WriteBytes(name, input);
    const int holder = ::open(name.c_str(), O_RDWR);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    LineList lines;
    EXPECT_EQ(ConvertError(name, lines), "Cannot open file \"" + name + "\". Resource temporarily unavailable");
    ::close(holder);
    EXPECT_EQ(ReadBytes(name), input);
}

TEST(ConvertFile, FailsToCreateAFileThatOthersAreReading)
{
    TempDir dir;
    const std::string name = dir.file("shared.csv");
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    WriteBytes(name, input);
    LineList lines;
    HeadlessGauge gauge;
    int holder = -1;
    std::string message;
    try {
        // The reader takes its lock after the load, as another program would mid-run.
        ConvertFile(name, lines, gauge, [&] {
            holder = ::open(name.c_str(), O_RDONLY);
            ::flock(holder, LOCK_SH);
        });
    } catch (const Exception &error) {
        message = error.what();
    }
    ::close(holder);
    EXPECT_EQ(message, "Cannot create file \"" + name + "\". Resource temporarily unavailable");
    EXPECT_EQ(ReadBytes(name), input);
    EXPECT_EQ(lines.Text(), std::u16string(kOut1.begin(), kOut1.end()) + u"\r\n");
}

TEST(ConvertFile, FailsToCreateAFileItMayNotWrite)
{
    TempDir dir;
    const std::string name = dir.file("readonly.csv");
    const std::string input = kHeader + "\r\n" + kRow1 + "\r\n";
    WriteBytes(name, input);
    ::chmod(name.c_str(), 0444);
    const std::string message = RunUnprivileged([&] {
        LineList lines;
        return ConvertError(name, lines);
    });
    EXPECT_EQ(message, "Cannot create file \"" + name + "\". Permission denied");
    EXPECT_EQ(ReadBytes(name), input);
    EXPECT_EQ(ListFolder(dir.path()), "readonly.csv");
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
