#include "PrintableEscape.h"

// A backslash escape, as the shells write one: \n, \r, \t, \\ or \xHH.
bool IsEscapeLead(char c)
{
    return c == '\\';
}

void AppendEscape(std::string &line, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (byte) {
    case '\n':
        line += "\\n";
        return;
    case '\r':
        line += "\\r";
        return;
    case '\t':
        line += "\\t";
        return;
    case '\\':
        line += "\\\\";
        return;
    default:
        line += "\\x";
        line += kHex[byte >> 4];
        line += kHex[byte & 0xF];
    }
}
