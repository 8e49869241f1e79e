/*
 * Walks the text one UTF-8 character at a time and copies or escapes it by its code point; the
 * form of an escape is left to AppendEscape and IsEscapeLead, which each system defines.
 */
#include "PrintableLine.h"

#include "PrintableEscape.h"
#include "Unicode.h"

std::string PrintableLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            char32_t point = 0;
            const std::size_t length = DecodeUtf8Sequence(text, at, point);
            if (length == 0) {
                // A byte of no character: a C1 control in an 8-bit code, else shown as it is.
                if (byte <= 0x9F)
                    AppendEscape(line, byte);
                else
                    line += c;
                ++at;
            } else {
                // U+0085, the bytes C2 85, becomes two escapes, one for each byte; U+00E9, the
                // bytes C3 A9, lies past 0x9F and is copied whole.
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
