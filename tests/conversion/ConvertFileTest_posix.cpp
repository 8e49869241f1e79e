#include "AnsiCodePage.h"
#include "ChildProcess.h"
#include "ConversionRun.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// How a run meets files that POSIX keeps from it: locks, permissions, pipes and devices.
namespace {

const std::string kHeader = "Date,Open,High,Low,Close,Volume";
const std::string kRow1 = "2020-01-10,10.5,11,10.1,10.9,12345";
const std::string kOut1 = "2020.01.10,00:00,10.5,11,10.1,10.9";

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

// Others hold the big file open for reading from the start: the new file cannot be made
// once the first piece is ready, part way through the lines, and the failure still comes
// after the last line with the converted text in the buffer and the file as it was.
TEST(ConvertFile, FailsToCreateABigFileThatOthersAreReadingAfterTheLastLine)
{
    const std::string row = "2020-01-10,10.5,11,10.1,10.9,12345\r\n";
    const std::string rewritten = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";
    std::string input = "Date,Open,High,Low,Close,Volume\r\n";
    std::string converted;
    std::size_t lines = 1;
    for (; input.size() < (1u << 20); ++lines) {
        input += row;
        converted += rewritten;
    }
    TempDir dir;
    const std::string name = dir.file("shared.csv");
    WriteBytes(name, input);
    const int holder = ::open(name.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    LineList lines_;
    HeadlessGauge gauge;
    int percentAtTheEnd = -1;
    const std::string message = ConvertError(name, lines_, gauge, [&] { percentAtTheEnd = gauge.PercentDone(); });
    ::close(holder);
    EXPECT_EQ(message, "Cannot create file \"" + name + "\". Resource temporarily unavailable");
    EXPECT_EQ(percentAtTheEnd, 100);
    EXPECT_TRUE(ReadBytes(name) == input);
    EXPECT_EQ(ListFolder(dir.path()), "shared.csv");
    EXPECT_EQ(lines_.Count(), lines - 1);
    std::u16string text;
    AnsiCodePage::DecodeAppend(converted, text);
    EXPECT_TRUE(lines_.Text() == text);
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

} // namespace
