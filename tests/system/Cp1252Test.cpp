/*
 * Checks the Cp1252 conversions both ways: all 256 bytes in a round trip, then chosen bytes and
 * texts against fixed results, and last which units count as exact.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    std::u16string text;
    Cp1252::DecodeAppend(all, text);
    ASSERT_EQ(text.size(), 256u);
    std::string back;
    Cp1252::EncodeAppend(text, back);
    EXPECT_EQ(back, all);
}

TEST(Cp1252, DecodesTheHighBytes)
{
    struct Case
    {
        unsigned char byte;
        char16_t unit;
    };
    // Windows-1252 assigns nothing to 0x81, 0x8D, 0x8F, 0x90 and 0x9D; each decodes to the control
    // of the same number, so the round trip holds for them too.
    const Case cases[] = {{0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
                          {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (const Case &c : cases)
        EXPECT_EQ(Cp1252::Decode(c.byte), c.unit) << int(c.byte);
}

TEST(Cp1252, EncodesExactlyThenBestFitThenQuestionMark)
{
    struct Case
    {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"\u20ac\u00e9", "\x80\xe9"},
        {u"\u0100\u2212\u221e\u3000\uff10", "A-8 0"}, // best fit
        {u"\u0080\u4e2d", "??"},                      // no mapping at all
        {u"\U0001F600", "?"},                         // one character outside the BMP
        {u"a\xd800"
         "b",
         "a?b"},            // a lone high surrogate
        {u"a\xdc00", "a?"}, // a lone low surrogate
    };
    for (const Case &c : cases) {
        std::string bytes;
        Cp1252::EncodeAppend(c.text, bytes);
        EXPECT_EQ(bytes, c.bytes);
    }
}

TEST(Cp1252, ExactOnlyForCharactersWithAByteOfTheirOwn)
{
    EXPECT_TRUE(Cp1252::IsExact(u'a'));
    EXPECT_TRUE(Cp1252::IsExact(u'\u20ac'));
    EXPECT_TRUE(Cp1252::IsExact(u'\u0081'));
    EXPECT_FALSE(Cp1252::IsExact(u'\u0100'));
    // U+0080 has no byte, since 0x80 decodes to U+20AC.
    EXPECT_FALSE(Cp1252::IsExact(u'\u0080'));
    // This is U+013F, whose low byte is that of the question mark: comparing only the low byte
    // would wrongly accept it.
    EXPECT_FALSE(Cp1252::IsExact(u'?' + 0x100));
}

} // namespace
