/*
 * Checks how the first lines of a price file are recognised and when a conversion asks about them.
 * Two table tests feed line heads straight to the recognisers StartsInBrellocLayout and
 * StartsWithVarnuDate. The third writes a file, runs ConvertFile with a question that always
 * answers no, and compares the line starts the question was given with the expected ones. It then
 * checks that the refusal left the file's bytes, the line list and the folder unchanged.
 */
#include "AnsiCodePage.h"
#include "ConvertFile.h"
#include "HeadlessGauge.h"
#include "LayoutCheck.h"
#include "LineList.h"
#include "TempDir.h"
#include "Utf16Bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

// The layout takes a date with dots, a comma and exactly 00:00, then a comma, a break or the end
// of the text. So "2020.01.10,00:00" passes with nothing after it, while one more space or a time
// of 00:01 fails. Only the shape counts, not the calendar: "0000.00.00,00:00," passes.
TEST(LayoutCheck, TellsAFirstLineInTheBrellocLayout)
{
    const struct
    {
        std::u16string head;
        bool brelloc;
    } cases[] = {
        {u"2020.01.10,00:00,10.5,11,10.1,10.9\r", true},
        {u"2020.01.10,00:00\r\n2020", true},
        {u"2020.01.10,00:00\n", true},
        {u"2020.01.10,00:00\r", true},
        {u"2020.01.10,00:00", true},
        {u"0000.00.00,00:00,", true},
        {u"2020.01.10,00:00 ", false},
        {u"2020.01.10,00:00:", false},
        {u"2020.01.10,00:01", false},
        {u"2020.01.10,00:0", false},
        {u"2020-01-10,00:00", false},
        {u"2020.01.10;00:00", false},
        {u"202.01.10,00:00,", false},
        {u"20200.01.10,00:00", false},
        {u"2020.1.10,00:00,1", false},
        {u"\uFF12020.01.10,00:00", false}, // a fullwidth digit is no digit
        {u"2020-01-10,10.5,11,10.1,10.9,12345", false},
        {u"Date,Open,High,Low,Close,Volume", false},
        {u"", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(StartsInBrellocLayout(cases[i].head), cases[i].brelloc) << "case " << i;
}

// The date is four, two and two digits with one character between the parts, and a comma, a break
// or the end must follow. The separators need not match each other, but a line break is none:
// "2020\r01-10,1" fails because its first line ends after the year. A quote or a space ahead of
// the year fails too.
TEST(LayoutCheck, TellsARecordThatStartsWithAVarnuDate)
{
    const struct
    {
        std::u16string line;
        bool date;
    } cases[] = {
        {u"2020-01-10,10.5,11,10.1,10.9,12345", true},
        {u"2020/01/10,1", true},
        {u"2020.01.10,00:00,1", true}, // a brelloc record: the first line tells those
        {u"2020x01\u00E910,1", true},  // any character between the parts
        {u"2020-01-10", true},
        {u"2020-01-10\r\n", true},
        {u"\"1985-01-02\",3.18,3.18,3.08,3.08", false},
        {u"2020-01-10 10:00,1", false},
        {u"2020-01-10T10:00:00,1", false},
        {u"20200110,1", false},
        {u"2020-1-10,1", false},
        {u"2020-01-1", false},
        {u"2020-01-1a,1", false},
        {u"2020-01-10;1", false},
        {u" 2020-01-10,1", false},
        {u"2020\r01-10,1", false},
        {u"10/01/2020,1", false},
        {u"\uFF12020-01-10,1", false},
        {u"Date,Open", false},
        {u"", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(StartsWithVarnuDate(cases[i].line), cases[i].date) << "case " << i;
}

// The run asks its question of the text it loaded, on each road a text takes (the file's own
// bytes or UTF-16 units with the file's breaks, a decoded copy, a UTF-16 text, the one pass),
// and a no leaves the file and the list as they were.
TEST(LayoutCheck, ARunAsksOfTheTextItLoaded)
{
    // With 5000 characters the header is still running when the first 4096 bytes end, so the
    // second line has to be found in later text.
    const std::string longHeader(5000, 'H');
    const struct
    {
        const char *title;
        std::string bytes;
        // Both starts are cut to a fixed length: "2020-01-10,1,2,3,4,5,6" is expected back as its
        // first 20 units, "2020-01-10,1,2,3,4,5".
        std::u16string first;
        // No value means the text ends with the first line, its break included; an empty string
        // means a second line exists and is empty. "Date,Open\r\n" gives the former,
        // "Date\r\n\r\n..." the latter.
        std::optional<std::u16string> second;
    } cases[] = {
        {"CR LF", "Date,Open\r\n2020-01-10,1,2,3,4,5,6\r\n", u"Date,Open", u"2020-01-10,1,2,3,4,5"},
        {"LF", "Date,Open\n2020-01-10,1,2,3,4,5,6\n", u"Date,Open", u"2020-01-10,1,2,3,4,5"},
        {"CR", "Date,Open\r2020/01/10\r", u"Date,Open", u"2020/01/10"},
        {"mixed", "Date,Open\r\r\n2020-01-10\n", u"Date,Open", u""},
        {"a CR LF at a piece's end", std::string(4095, 'H') + "\r\n2020-01-10\r\n",
         std::u16string(kLineStartUnits, u'H'), u"2020-01-10"},
        {"a lone CR ending the text", "Date,Open\r", u"Date,Open", std::nullopt},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF"
         "2020.01.10,00:00\r\n2020.01.13,00:00,1.5,2\r\n",
         u"2020.01.10,00:00", u"2020.01.13,00:00,1.5"},
        {"UTF-16 LE", Utf16(u"Date\r\n\"1985-01-02\",3.18\r\n", false), u"Date", u"\"1985-01-02\",3.18"},
        {"UTF-16 BE beyond the code page", Utf16(u"D\u4E00\n2020-01-10\u4E00,1\n", true), u"D\u4E00",
         u"2020-01-10\u4E00,1"},
        {"one line", "Date,Open", u"Date,Open", std::nullopt},
        {"one line and its break", "Date,Open\r\n", u"Date,Open", std::nullopt},
        {"an empty second line", "Date\r\n\r\n2020-01-10,1\r\n", u"Date", u""},
        {"a header longer than a piece", longHeader + "\r\n2020-01-10,1\r\n", std::u16string(kLineStartUnits, u'H'),
         u"2020-01-10,1"},
        {"a byte above ASCII",
         "\xE9t\xE9\r\n\xE9"
         "020-01-10\r\n",
         u"\u00E9t\u00E9",
         u"\u00E9"
         "020-01-10"},
        {"empty", "", u"", std::nullopt},
    };
    for (const bool onePass : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.title) + (onePass ? ", one pass" : ""));
            // Its bytes are one character each only in a single-byte ANSI code page.
            if (std::string(c.title) == "a byte above ASCII" && !AnsiCodePage::IsSingleByte())
                continue;
            TempDir dir;
            const std::string name = dir.file("f.csv");
            WriteBytes(name, c.bytes);
            LineList lines;
            // Text put in beforehand shows whether a refused run touched the list.
            lines.SetText(u"before");
            HeadlessGauge gauge;
            // Stays empty unless the question is asked, so a run that fails earlier is not
            // mistaken for a refusal.
            std::optional<LineStarts> asked;
            const bool converted = ConvertFile(
                name, lines, gauge, onePass ? RunPass::One : RunPass::Counted, [] {},
                [&](const LineStarts &starts) {
                    asked = starts;
                    return false;
                });
            EXPECT_FALSE(converted);
            // Must stop the test here, since the next checks read through the optional.
            ASSERT_TRUE(asked);
            EXPECT_EQ(asked->first, c.first);
            EXPECT_EQ(asked->second, c.second);
            EXPECT_EQ(ReadBytes(name), c.bytes);
            EXPECT_EQ(lines.Text(), u"before");
            EXPECT_EQ(ListFolder(dir.path()), "f.csv");
        }
}
