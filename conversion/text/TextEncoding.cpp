#include "TextEncoding.h"

#include "AnsiCodePage.h"
#include "ByteScan.h"
#include "Unicode.h"

#include <cstdint>
#include <cstring>

Encoding DetectEncoding(const FileReader &reader, std::size_t &markLength)
{
    unsigned char head[3] = {0, 0, 0};
    const std::size_t got = reader.ReadAt(0, reinterpret_cast<char *>(head), sizeof head);
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        markLength = 2;
        return Encoding::Utf16Le;
    }
    if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        markLength = 2;
        return Encoding::Utf16Be;
    }
    if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        markLength = 3;
        return Encoding::Utf8;
    }
    markLength = 0;
    return Encoding::Ansi;
}

// Strict UTF-8 to ANSI code page bytes, in place: text[from, size) becomes text[to, returned
// end). A byte never takes more room than its sequence, so the writing trails the reading.
Narrowing Utf8ToNarrow(RawBuffer<char> &text, std::size_t from, std::size_t to)
{
    const std::string_view bytes(text.data() + from, text.size() - from);
    char *target = text.data() + to;
    for (std::size_t pos = 0; pos < bytes.size();) {
        // Runs of ASCII, the bulk of a record file, go across eight bytes at a time.
        std::uint64_t word;
        if (bytes.size() - pos >= 8) {
            std::memcpy(&word, bytes.data() + pos, 8);
            if ((word & 0x8080808080808080u) == 0) {
                std::memcpy(target, &word, 8);
                target += 8;
                pos += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80) {
            *target++ = static_cast<char>(lead);
            ++pos;
            continue;
        }
        char32_t codePoint;
        const std::size_t length = DecodeUtf8Sequence(bytes, pos, codePoint);
        if (length == 0)
            return Narrowing::Invalid;
        if (codePoint > 0xFFFF || !AnsiCodePage::IsExact(static_cast<char16_t>(codePoint)))
            return Narrowing::NeedsUtf16;
        *target++ = static_cast<char>(AnsiCodePage::Encode(static_cast<char16_t>(codePoint)));
        pos += length;
    }
    text.resize(static_cast<std::size_t>(target - text.data()));
    return Narrowing::Done;
}

// UTF-16 units of the given order to ANSI code page bytes, one byte a unit.
Narrowing Utf16ToNarrow(const char *bytes, std::size_t units, char *target, bool bigEndian)
{
    const auto *const source = reinterpret_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < units;) {
        // ASCII, the bulk of a record file, goes eight units at a time.
        if (kByteScans && i + 8 <= units && NarrowAscii8(source + 2 * i, bigEndian, target + i)) {
            i += 8;
            continue;
        }
        const char16_t unit = Utf16Unit(bytes + 2 * i, bigEndian);
        if (unit >= 0x80 && !AnsiCodePage::IsExact(unit))
            return Narrowing::NeedsUtf16;
        target[i++] = static_cast<char>(AnsiCodePage::Encode(unit));
    }
    return Narrowing::Done;
}

bool NarrowExactly(std::u16string_view text, std::string &out)
{
    if (!AnsiCodePage::IsSingleByte())
        return false;
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!AnsiCodePage::IsExact(text[i]))
            return false;
        out[i] = static_cast<char>(AnsiCodePage::Encode(text[i]));
    }
    return true;
}
