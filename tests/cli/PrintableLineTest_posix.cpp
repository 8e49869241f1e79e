// Report lines on POSIX: backslash escapes for control characters, a backslash doubled.
#include "PrintableLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableLine, EscapesControlCharactersAndBackslashes)
{
    const struct
    {
        std::string text;
        std::string line;
    } cases[] = {
        {"a.csv", "a.csv"},
        {"caf\xC3\xA9 \"x\" \xE2\x82\xAC \xF0\x9F\x98\x80.csv", "caf\xC3\xA9 \"x\" \xE2\x82\xAC \xF0\x9F\x98\x80.csv"},
        {"a\nb.csv", "a\\nb.csv"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[2Jx\x7f\x01", "\\x1b[2Jx\\x7f\\x01"},
        // A backslash is escaped, so that a name holding "\x1b" reads apart from an escape.
        {"a\\b", "a\\\\b"},
        {"\\x1b", "\\\\x1b"},
        {"C:\\data\\\x1b.csv", "C:\\\\data\\\\\\x1b.csv"},
        // C1 controls in UTF-8: U+0080, U+0085 (next line), U+009B (CSI), U+009F; each byte
        // escaped. U+00A0 and U+00FF are characters.
        {"\xC2\x80\xC2\x85\xC2\x9B\xC2\x9F", "\\xc2\\x80\\xc2\\x85\\xc2\\x9b\\xc2\\x9f"},
        {"\xC2\xA0\xC3\xBF", "\xC2\xA0\xC3\xBF"},
        // Bytes of a name that is not UTF-8: 0x80 to 0x9F escaped (a CSI in an 8-bit code),
        // the rest left as they are.
        {"\x9B"
         "2J",
         "\\x9b2J"},
        {"caf\xE9 \x85 \xA0\xFF", "caf\xE9 \\x85 \xA0\xFF"},
        // Continuation bytes without a lead, a cut character, an overlong form, a surrogate.
        {"\x80\xBF", "\\x80\xBF"},
        {"\xE2\x82", "\xE2\\x82"},
        {"\xC1\x9B", "\xC1\\x9b"},
        {"\xED\xA0\x80", "\xED\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\xF4\\x90\\x80\\x80"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintableLine(c.text), c.line) << ::testing::PrintToString(c.text);
}

} // namespace
