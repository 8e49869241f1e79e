#include "ActAtRangeGauge.h"
#include "AnsiCodePage.h"
#include "ConvertError.h"
#include "ConvertFile.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "ReplaceFileContent.h"
#include "TempDir.h"
#include "Win32TestFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <windows.h>

// How a run meets files that Windows keeps from it: share modes and attributes. Messages
// take the system's text for the error code, which under Wine is not Windows' text.
namespace {

const std::string kInput = "Date,Open,High,Low,Close,Volume\r\n2020-01-10,10.5,11,10.1,10.9,12345\r\n";
const std::string kOutput = "2020.01.10,00:00,10.5,11,10.1,10.9\r\n";
const std::u16string kConvertedText = u"2020.01.10,00:00,10.5,11,10.1,10.9\r\n";

std::string Expected(const char *what, const std::string &path, DWORD code)
{
    return std::string(what) + " \"" + AbsolutePath(path) + "\". " + SystemErrorText(static_cast<int>(code));
}

TEST(ConvertFile, FailsToOpenAMissingFileAndKeepsTheBuffer)
{
    TempDir dir;
    LineList lines;
    lines.SetText(u"previous\r\n");
    const std::string name = dir.file("missing.csv");
    EXPECT_EQ(ConvertError(name, lines), Expected("Cannot open file", name, ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(lines.Text(), u"previous\r\n");
}

TEST(ConvertFile, FailsToOpenAFileAnotherProgramIsWriting)
{
    TempDir dir;
    const std::string name = dir.file("busy.csv");
    WriteBytes(name, kInput);
    HeldFile writer(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer.IsOpen());
    LineList lines;
    EXPECT_EQ(ConvertError(name, lines), Expected("Cannot open file", name, ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadBytes(name), kInput);
}

// A file opened by another program between the load and the save cannot be created.
TEST(ConvertFile, FailsToCreateAFileThatAnotherProgramOpensMidRun)
{
    TempDir dir;
    const std::string name = dir.file("shared.csv");
    WriteBytes(name, kInput);
    LineList lines;
    HeadlessGauge gauge;
    std::unique_ptr<HeldFile> reader;
    std::string message;
    try {
        ConvertFile(name, lines, gauge, RunPass::Counted,
                    [&] { reader = std::make_unique<HeldFile>(name, GENERIC_READ, FILE_SHARE_READ); });
    } catch (const Exception &error) {
        message = error.what();
    }
    ASSERT_TRUE(reader && reader->IsOpen());
    reader.reset();
    EXPECT_EQ(message, Expected("Cannot create file", name, ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadBytes(name), kInput);
    EXPECT_EQ(lines.Text(), kConvertedText);
}

// While a run reads the file, other programs may read it but not write it; the file is
// let go for the save, which replaces it.
TEST(ConvertFile, ARunSharesTheFileWithReadersOnlyUntilTheSave)
{
    if (!AnsiCodePage::IsSingleByte())
        GTEST_SKIP() << "in a code page of more than one byte per character the text is decoded and held as lines";
    std::string input = "Date,Open,High,Low,Close,Volume\r\n", output;
    for (int i = 0; i < 100000; ++i) {
        input += "2020-01-10,10.5,11,10.1,10.9,12345\r\n";
        output += kOutput;
    }
    // The same text as UTF-16 with a mark: each unit narrows to a byte, read as it stands.
    std::string utf16 = "\xFF\xFE";
    for (const char c : input)
        utf16 += {c, '\0'};
    for (const std::string &content : {input, utf16}) {
        TempDir dir;
        const std::string name = dir.file("records.csv");
        WriteBytes(name, content);
        LineList lines;
        HeadlessGauge gauge;
        int writersLetIn = 0, readersLetIn = 0, tries = 0;
        ConvertFile(name, lines, gauge, RunPass::Counted, [&] {
            // A few times in the rewrite: the load and the save call this too.
            if (gauge.Progress() % 25000 != 1)
                return;
            ++tries;
            writersLetIn +=
                HeldFile(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE).IsOpen();
            readersLetIn += HeldFile(name, GENERIC_READ, FILE_SHARE_READ).IsOpen();
        });
        EXPECT_GT(tries, 0);
        EXPECT_EQ(writersLetIn, 0);
        EXPECT_EQ(readersLetIn, tries);
        EXPECT_TRUE(ReadBytes(name) == output);
        EXPECT_EQ(ListFolder(dir.path()), "records.csv");
    }
}

// A run that stops on a text without lines keeps nothing of the file open.
TEST(ConvertFile, ARunStoppedOnATextWithoutLinesLetsTheFileGo)
{
    TempDir dir;
    const std::string name = dir.file("empty.csv");
    for (const std::string content : {"", "\xEF\xBB\xBF"}) {
        WriteBytes(name, content);
        LineList lines;
        EXPECT_EQ(ConvertError(name, lines), "Value must be between 1 and 2147483647");
        EXPECT_TRUE(HeldFile(name, GENERIC_WRITE, 0).IsOpen());
    }
}

// A read-only file is read and converted; the save is refused and the file stays as it was,
// with the converted text left in the buffer. A hidden or system file converts and keeps
// its attributes.
TEST(ConvertFile, ConvertsHiddenAndSystemFilesButCannotCreateReadOnlyOnes)
{
    for (const DWORD attribute : {DWORD(FILE_ATTRIBUTE_HIDDEN), DWORD(FILE_ATTRIBUTE_SYSTEM),
                                  DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM), DWORD(FILE_ATTRIBUTE_READONLY)}) {
        SCOPED_TRACE(attribute);
        const bool readOnly = attribute == FILE_ATTRIBUTE_READONLY;
        TempDir dir;
        const std::string name = dir.file("data.csv");
        WriteBytes(name, kInput);
        ASSERT_TRUE(SetAttributes(name, attribute));
        const DWORD before = Attributes(name);
        LineList lines;
        EXPECT_EQ(ConvertError(name, lines), readOnly ? Expected("Cannot create file", name, ERROR_ACCESS_DENIED) : "");
        EXPECT_EQ(ReadBytes(name), readOnly ? kInput : kOutput);
        EXPECT_EQ(Attributes(name), before);
        EXPECT_EQ(lines.Text(), kConvertedText);
        EXPECT_EQ(ListFolder(dir.path()), "data.csv");
        SetAttributes(name, FILE_ATTRIBUTE_NORMAL);
    }
}

// Another program changes the file between the load and the save: the save finds that the
// file is not the one read, as it was read, and creates nothing. It is UTF-8 with a character
// beyond ASCII in its first line, so that its text is decoded into memory and the file let go
// after the load.
TEST(ConvertFile, FailsToCreateAFileThatAnotherProgramChangedMidRun)
{
    const std::string input = "\xEF\xBB\xBF"
                              "D\xC3\xA4te,Open,High,Low,Close,Volume\n2020-01-10,10.5,11,10.1,10.9,12345\n";
    std::string overwritten = input;
    overwritten[4] = ';';
    const struct
    {
        const char *what;
        std::function<void(const std::string &name)> change;
        std::optional<std::string> left; // nothing at the name
        const char *folder;
    } cases[] = {
        {"deleted", [](const std::string &name) { std::filesystem::remove(PathOf(name)); }, std::nullopt, ""},
        {"moved away", [](const std::string &name) { std::filesystem::rename(PathOf(name), PathOf(name + ".moved")); },
         std::nullopt, "data.csv.moved"},
        {"replaced by another file",
         [](const std::string &name) {
             WriteBytes(name + ".new", "other content\r\n");
             std::filesystem::rename(PathOf(name + ".new"), PathOf(name));
         },
         "other content\r\n", "data.csv"},
        {"appended to",
         [](const std::string &name) {
             std::ofstream(PathOf(name), std::ios::binary | std::ios::app) << "2020-01-14,1,2,3,4,5\r\n";
         },
         input + "2020-01-14,1,2,3,4,5\r\n", "data.csv"},
        {"a byte overwritten, the size kept",
         [](const std::string &name) {
             std::fstream file(PathOf(name), std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(4);
             file << ';';
         },
         overwritten, "data.csv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = dir.file("data.csv");
        WriteBytes(name, input);
        LineList lines;
        ActAtRangeGauge gauge([&] { c.change(name); });
        const std::string message = ConvertError(name, lines, gauge);
        EXPECT_EQ(message, "Cannot create file \"" + AbsolutePath(name)
                               + "\". The file was changed by another program during the conversion");
        EXPECT_EQ(std::filesystem::exists(PathOf(name)), c.left.has_value());
        if (c.left) {
            EXPECT_EQ(ReadBytes(name), *c.left);
        }
        EXPECT_EQ(ListFolder(dir.path()), c.folder);
        EXPECT_EQ(lines.Text(), kConvertedText);
    }
}

TEST(ConvertFile, ConvertsAFileInAFolderOfAnyNameAndPastMaxPath)
{
    TempDir dir;
    std::string folder = dir.file("Kurs \xE2\x82\xAC \xE4\xB8\xAD\xE6\x96\x87");
    ASSERT_TRUE(std::filesystem::create_directory(PathOf(folder)));
    const std::string shortName = folder + "\\records.csv";
    while (folder.size() < 300) {
        folder += "\\" + std::string(50, 'k');
        ASSERT_TRUE(std::filesystem::create_directory(PathOf(folder)));
    }
    for (const std::string &name : {shortName, folder + "\\records.csv"}) {
        // The long path is past what the test's own file functions take: the program writes it.
        ReplaceFileContent(name, {kInput});
        LineList lines;
        EXPECT_EQ(ConvertError(name, lines), "") << name.size();
        EXPECT_EQ(lines.Text(), kConvertedText);
        LineList again;
        EXPECT_EQ(ConvertError(name, again), "");
        EXPECT_EQ(again.Text(), u"");
    }
    EXPECT_EQ(ReadBytes(shortName), "");
}

} // namespace
