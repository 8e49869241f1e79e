/*
 * Checks the surrogate predicates and the UTF-8 and UTF-16 decoders on fixed bytes and code units.
 * Decoded text is compared with char16_t literals, and malformed UTF-8 needs only a false result.
 * The tests share no state, so their order does not matter.
 */
#include "Unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Surrogates, AreTheUnitsD800ToDFFFHighThenLow)
{
    struct Case
    {
        char32_t unit;
        bool high;
        bool low;
    };
    // Values sit on both sides of each range edge. 0x1D800 has the low 16 bits of 0xD800, so a
    // predicate that cut its argument to 16 bits would accept it.
    const Case cases[] = {{0xD7FF, false, false}, {0xD800, true, false},  {0xDBFF, true, false},  {0xDC00, false, true},
                          {0xDFFF, false, true},  {0xE000, false, false}, {0x1D800, false, false}};
    for (const Case &c : cases) {
        EXPECT_EQ(IsHighSurrogate(c.unit), c.high) << std::hex << static_cast<unsigned>(c.unit);
        EXPECT_EQ(IsLowSurrogate(c.unit), c.low) << std::hex << static_cast<unsigned>(c.unit);
        EXPECT_EQ(IsSurrogate(c.unit), c.high || c.low) << std::hex << static_cast<unsigned>(c.unit);
    }
}

TEST(DecodeUtf8, AcceptsWellFormedText)
{
    std::u16string out;
    // Sequences of one, two, three and four bytes; the last gives a surrogate pair, so out holds
    // five units.
    ASSERT_TRUE(DecodeUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", out));
    EXPECT_EQ(out, u"a\u00e9\u20ac\U0001F600");
}

TEST(DecodeUtf8, RefusesAnyInvalidOrCutOffSequence)
{
    const char *const invalid[] = {
        "\x80",             // a lone continuation byte
        "\xc3",             // cut off at the end
        "\xe2\x82",         // cut off at the end
        "\xc0\xaf",         // overlong
        "\xe0\x80\xaf",     // overlong
        "\xed\xa0\x80",     // a surrogate
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xff",             // never valid
        "ok\xc3(",          // a bad continuation
    };
    for (const char *bytes : invalid) {
        std::u16string out;
        EXPECT_FALSE(DecodeUtf8(bytes, out)) << bytes;
    }
}

TEST(DecodeUtf16, ReadsBothOrdersAndIgnoresAFinalOddByte)
{
    std::u16string little;
    // The length 5 keeps the zero byte inside the literal.
    DecodeUtf16(std::string("a\0\xac\x20z", 5), false, little);
    EXPECT_EQ(little, u"a\u20ac");
    std::u16string big;
    DecodeUtf16(std::string("\0a\x20\xacz", 5), true, big);
    EXPECT_EQ(big, u"a\u20ac");
}

} // namespace
