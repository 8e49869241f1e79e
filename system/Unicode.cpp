/*
 * Decodes UTF-8 and UTF-16 bytes into UTF-16 units appended to the caller's string. DecodeUtf8
 * copies ASCII itself and hands other lead bytes to DecodeUtf8Sequence, whose 0 stops it with the
 * units so far left in out. DecodeUtf16 joins byte pairs without checking surrogates.
 */
#include "Unicode.h"

std::size_t DecodeUtf8Sequence(std::string_view bytes, std::size_t pos, char32_t &codePoint)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // pos must be below bytes.size(): the lead is read before any length check.
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        minimum = 0x10000;
    } else {
        // 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and F5 up
        // would pass U+10FFFF.
        return 0;
    }
    if (bytes.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(pos + i);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // E0 80 80 has the right shape but gives 0, below 0x800: overlong.
    if (value < minimum || value > 0x10FFFF || IsSurrogate(value))
        return 0;
    codePoint = value;
    return length;
}

bool DecodeUtf8(std::string_view bytes, std::u16string &out)
{
    // No sequence yields more units than it has bytes, so this is enough.
    out.reserve(out.size() + bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            out.push_back(static_cast<char16_t>(bytes[pos++]));
            continue;
        }
        char32_t codePoint;
        const std::size_t length = DecodeUtf8Sequence(bytes, pos, codePoint);
        if (length == 0)
            return false;
        pos += length;
        if (codePoint < 0x10000) {
            out.push_back(static_cast<char16_t>(codePoint));
        } else {
            // U+1F600 leaves 0xF600: the high ten bits, 0x3D, give D83D and the low ten, 0x200,
            // give DE00.
            codePoint -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        }
    }
    return true;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string &out)
{
    const std::size_t units = bytes.size() / 2;
    const std::size_t start = out.size();
    out.resize(start + units);
    for (std::size_t i = 0; i < units; ++i)
        out[start + i] = Utf16Unit(bytes.data() + 2 * i, bigEndian);
}
