#include "AnsiCodePage.h"
#include "SystemCodePage.h"
#include "Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The byte tables must agree with the whole-text conversions they stand in for.
TEST(AnsiCodePage, SingleByteTablesAgreeWithTheWholeTextConversions)
{
    if (!AnsiCodePage::IsSingleByte())
        GTEST_SKIP() << "code page " << SystemCodePage() << " has no single-byte tables";
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::u16string decoded;
        AnsiCodePage::DecodeAppend(std::string(1, static_cast<char>(byte)), decoded);
        ASSERT_EQ(decoded, std::u16string(1, AnsiCodePage::Decode(static_cast<unsigned char>(byte)))) << byte;
    }
    for (unsigned value = 0; value < 0x10000; ++value) {
        const auto unit = static_cast<char16_t>(value);
        if (IsSurrogate(unit))
            continue;
        std::string encoded;
        AnsiCodePage::EncodeAppend(std::u16string(1, unit), encoded);
        ASSERT_EQ(encoded, std::string(1, static_cast<char>(AnsiCodePage::Encode(unit)))) << value;
        if (AnsiCodePage::IsExact(unit)) {
            ASSERT_EQ(AnsiCodePage::Decode(AnsiCodePage::Encode(unit)), unit) << value;
        }
    }
}

// Every ANSI code page of Windows keeps ASCII, so a record's digits and commas are the same.
TEST(AnsiCodePage, AsciiIsItselfBothWays)
{
    const std::string ascii = "Date,Open\r\n2020-01-10,1.5\r\n";
    std::u16string text;
    AnsiCodePage::DecodeAppend(ascii, text);
    EXPECT_EQ(text, std::u16string(ascii.begin(), ascii.end()));
    std::string back;
    AnsiCodePage::EncodeAppend(text, back);
    EXPECT_EQ(back, ascii);
}

// A character the code page lacks, here one beyond the 16-bit range, becomes the default
// character: never nothing and never half a pair. (Wine writes one for each unit of the
// pair, the Windows-1252 stand-in elsewhere one for the pair.)
TEST(AnsiCodePage, EncodesWhatItLacksAsTheDefaultCharacter)
{
    std::string bytes;
    AnsiCodePage::EncodeAppend(u"\U0001F600", bytes);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, std::string(bytes.size(), bytes[0]));
    std::u16string back;
    AnsiCodePage::DecodeAppend(bytes, back);
    for (const char16_t unit : back)
        EXPECT_FALSE(IsSurrogate(unit)) << int(unit);
}

TEST(AnsiCodePage, EmptyTextsStayEmpty)
{
    std::u16string text = u"kept";
    AnsiCodePage::DecodeAppend("", text);
    EXPECT_EQ(text, u"kept");
    std::string bytes = "kept";
    AnsiCodePage::EncodeAppend(u"", bytes);
    EXPECT_EQ(bytes, "kept");
}

} // namespace
