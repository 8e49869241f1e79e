// Report lines on Windows: a path as it is, backslashes and all, control characters as <HH>.
#include "PrintableLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableLine, KeepsBackslashesAndEscapesControlCharactersApartFromPaths)
{
    const struct
    {
        std::string text;
        std::string line;
    } cases[] = {
        {"a.csv", "a.csv"},
        {"C:\\data\\missing.csv: Cannot open file \"C:\\data\\missing.csv\". File not found.",
         "C:\\data\\missing.csv: Cannot open file \"C:\\data\\missing.csv\". File not found."},
        {"\\\\server\\share\\a.csv", "\\\\server\\share\\a.csv"},
        {"caf\xC3\xA9 \xE2\x82\xAC.csv", "caf\xC3\xA9 \xE2\x82\xAC.csv"},
        {"a\nb.csv", "a<0a>b.csv"},
        {"a\r\tb", "a<0d><09>b"},
        {"\x1b[2Jx\x7f\x01", "<1b>[2Jx<7f><01>"},
        // A '<' as typed is escaped too, so that "<1b>" in a name reads apart from an escape.
        {"<1b>.csv", "<3c>1b>.csv"},
        {"C:\\data\\\x1b.csv", "C:\\data\\<1b>.csv"},
        // C1 controls in UTF-8, each byte escaped; a lone C1 byte of an 8-bit code.
        {"\xC2\x85\xC2\x9B", "<c2><85><c2><9b>"},
        {"\x9B"
         "2J",
         "<9b>2J"},
        {"caf\xE9 \xA0\xFF", "caf\xE9 \xA0\xFF"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintableLine(c.text), c.line) << ::testing::PrintToString(c.text);
}

} // namespace
