#include "PrintableLine.h"

#include "PrintableEscape.h"

namespace {

// The length of the well-formed UTF-8 character at text[at], whose first byte is 0x80 or
// above, and its code point; 0 when the bytes there are not one.
std::size_t Utf8Character(std::string_view text, std::size_t at, char32_t &point)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char first = byte(0);
    std::size_t length;
    char32_t lowest;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, lowest = 0x80, point = first & 0x1Fu;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, lowest = 0x800, point = first & 0x0Fu;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, lowest = 0x10000, point = first & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string PrintableLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char32_t point = 0;
            const std::size_t length = Utf8Character(text, at, point);
            if (length == 0) {
                // A byte of no character: a C1 control in an 8-bit code, else shown as it is.
                if (byte <= 0x9F)
                    AppendEscape(line, byte);
                else
                    line += c;
                ++at;
            } else {
                for (std::size_t i = 0; i < length; ++i) {
                    if (point <= 0x9F)
                        AppendEscape(line, static_cast<unsigned char>(text[at + i]));
                    else
                        line += text[at + i];
                }
                at += length;
            }
            continue;
        }
        ++at;
        if (byte >= 0x20 && byte != 0x7F && !IsEscapeLead(c))
            line += c;
        else
            AppendEscape(line, byte);
    }
    return line;
}
