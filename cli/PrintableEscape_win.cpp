#include "PrintableEscape.h"

// A backslash is the path separator on Windows and stays as it is: a byte is written <HH>
// instead, in hexadecimal. No file name holds a '<', so an escape reads apart from any
// path; a '<' in an argument as typed is itself written <3c>.
bool IsEscapeLead(char c)
{
    return c == '<';
}

void AppendEscape(std::string &line, unsigned char byte)
{
    static constexpr char kHex[] = "0123456789abcdef";
    line += '<';
    line += kHex[byte >> 4];
    line += kHex[byte & 0xF];
    line += '>';
}
