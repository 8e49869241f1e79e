#pragma once

#include <string>
#include <string_view>

// Strict UTF-8 to UTF-16: appends to out and returns true, or returns false for any
// invalid sequence (overlong forms, surrogates, values above U+10FFFF, a sequence cut off
// at the end). out is unspecified after a false return.
bool DecodeUtf8(std::string_view bytes, std::u16string &out);

// The UTF-16 unit in the two bytes at pair, of the given order: the one place a pair of
// bytes becomes a unit. Inline, for the loops that narrow a UTF-16 file unit by unit.
inline char16_t Utf16Unit(const char *pair, bool bigEndian)
{
    const auto first = static_cast<unsigned char>(pair[0]);
    const auto second = static_cast<unsigned char>(pair[1]);
    return static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
}

// The UTF-16 units that come in pairs, high then low, for a code point above U+FFFF: the one
// place a unit is told to be one.
constexpr bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool IsSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// UTF-16 bytes of the given order to units; a final odd byte is ignored.
void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string &out);

// Decodes one UTF-8 sequence at bytes[pos]. Returns its length and stores the code point,
// or returns 0 when the sequence is invalid or cut off.
std::size_t DecodeUtf8Sequence(std::string_view bytes, std::size_t pos, char32_t &codePoint);
