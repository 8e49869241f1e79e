/*
 * Converts between Windows-1252 bytes and UTF-16 units by table lookup. The reverse table has an
 * entry for each of the 65,536 units and is built at compile time from the included pairs; a unit
 * without a pair encodes as '?', and IsExact detects that loss by a round trip.
 */
#include "Cp1252.h"

#include "Unicode.h"

#include <array>
#include <cstdint>

namespace {

#include "Cp1252Tables.inc"

constexpr unsigned char kDefaultByte = '?';

constexpr std::array<unsigned char, 0x10000> BuildEncodeTable()
{
    std::array<unsigned char, 0x10000> table{};
    for (auto &byte : table)
        byte = kDefaultByte;
    for (const auto &pair : kEncodePairs)
        table[pair.unit] = pair.byte;
    return table;
}

constexpr std::array<unsigned char, 0x10000> kEncodeTable = BuildEncodeTable();

} // namespace

namespace Cp1252 {

char16_t Decode(unsigned char byte)
{
    return kDecodeTable[byte];
}

unsigned char Encode(char16_t unit)
{
    return kEncodeTable[unit];
}

bool IsExact(char16_t unit)
{
    return kDecodeTable[kEncodeTable[unit]] == unit;
}

void DecodeAppend(std::string_view bytes, std::u16string &out)
{
    const std::size_t start = out.size();
    out.resize(start + bytes.size());
    char16_t *target = out.data() + start;
    // Where char is signed, byte 0x80 would index at -128 without the cast.
    for (const char byte : bytes)
        *target++ = kDecodeTable[static_cast<unsigned char>(byte)];
}

void EncodeAppend(std::u16string_view text, std::string &out)
{
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A surrogate pair yields one byte, looked up by its high half; an unpaired half yields
        // one too.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        out.push_back(static_cast<char>(kEncodeTable[unit]));
    }
}

} // namespace Cp1252
