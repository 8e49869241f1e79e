/*
 * Checks the rewrite of a record line, which goes by position and does not parse the fields. The
 * units at index 4 and 7 become dots whatever they were, ",00:00" goes in after the tenth unit,
 * and the line is cut at the fifth comma from there on. One table of cases runs through both the
 * UTF-16 and the byte version, so the two must agree.
 */
#include "ConvertLine.h"
#include "ConvertWholeLine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string U(const std::string &ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::string A(const std::u16string &text)
{
    std::string ascii;
    // A unit beyond ASCII shows as '#', since a plain cast could turn a wrong unit into the
    // expected letter.
    for (const char16_t unit : text)
        ascii.push_back(unit < 0x80 ? static_cast<char>(unit) : '#');
    return ascii;
}

struct LineCase
{
    const char *input;
    const char *result;
};

const LineCase kLineCases[] = {
    {"2020-01-10,10.5,11,10.1,10.9,12345", "2020.01.10,00:00,10.5,11,10.1,10.9"},
    {"2020-01-10,1,2,3,4", "2020.01.10,00:00,1,2,3,4"},
    {"2020-01-10,a,b,c,d,e,f,g", "2020.01.10,00:00,a,b,c,d"},
    {"2020-01-10,1,2,3,4,", "2020.01.10,00:00,1,2,3,4"},
    {"2020-01-10,,,,,9", "2020.01.10,00:00,,,,"},
    {"2020-01-10", "2020.01.10,00:00"},
    {"2020-01-1", "2020.01.1"},
    {"2020-01", "2020.01"},
    {"", ""},
    {"2020/01/10,1,2,3,4,5", "2020.01.10,00:00,1,2,3,4"},
    {"2020-01-10;1;2;3", "2020.01.10,00:00;1;2;3"},
    // Commas inside the date are not counted; quotes and blanks are data.
    {"20,0,01,10,1,2,3,4,5", "20,0.01.10,00:00,1,2,3,4"},
    {"2020-01-10,\"a,b\",c,d,e", "2020.01.10,00:00,\"a,b\",c,d"},
    {"2020-01-10, 1 ,\t2", "2020.01.10,00:00, 1 ,\t2"},
    {"abcd", "abcd"},
    {"abcde", "abcd."},
    {"abcdefgh", "abcd.fg."},
};

TEST(ConvertLine, RewritesEachLineByPosition)
{
    for (const LineCase &c : kLineCases)
        EXPECT_EQ(A(ConvertLine(U(c.input))), c.result) << "input: " << c.input;
}

TEST(ConvertLine, CountsUtf16UnitsAndKeepsOtherCharacters)
{
    // A surrogate pair is two positions; units beyond ASCII are copied untouched.
    const std::u16string line = u"\U0001F600-01-10,\u00e9,\u20ac,x,y,z";
    EXPECT_EQ(ConvertLine(line), u"\U0001F600-0.-1.,\u00e9,00:00,\u20ac,x,y,z");
}

TEST(ConvertLine, KeepsLinesLongerThanAnyControlLimit)
{
    const std::string values(10000, 'v');
    const std::u16string result = ConvertLine(U("2020-01-10," + values + ",2,3,4,5,6"));
    EXPECT_EQ(A(result), "2020.01.10,00:00," + values + ",2,3,4");
}

TEST(ConvertLine, NarrowUnitsGiveTheSameRewrite)
{
    for (const LineCase &c : kLineCases) {
        const std::string input = c.input;
        // ConvertLineInto is given no capacity, so the room must be there beforehand: "2020-01-10"
        // grows from 10 units to 16.
        std::string out(input.size() + kConvertLineGrowth, '\0');
        out.resize(ConvertLineInto(input.data(), input.size(), out.data()));
        EXPECT_EQ(out, c.result) << "input: " << c.input;
    }
}

} // namespace
