#include "AnsiCodePage.h"

#include "Unicode.h"

#include <array>
#include <climits>
#include <windows.h>

namespace {

// The system's conversions take int counts: a big text goes through in pieces.
constexpr std::size_t kPiece = std::size_t(1) << 26;

struct SingleByteTables
{
    std::array<char16_t, 256> decode{};
    std::array<unsigned char, 0x10000> encode{};
};

int ToWide(const char *bytes, std::size_t count, char16_t *target, std::size_t room)
{
    return ::MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(count), reinterpret_cast<wchar_t *>(target),
                                 static_cast<int>(room));
}

int ToBytes(const char16_t *units, std::size_t count, char *target, std::size_t room)
{
    // No flags and no default character: the system's best fit, else its default byte.
    return ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t *>(units), static_cast<int>(count), target,
                                 static_cast<int>(room), nullptr, nullptr);
}

bool QuerySingleByte()
{
    CPINFO info;
    return ::GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
}

// Built once from the system's own conversions, so a single-byte text can be held and
// rewritten a byte a character without asking the system for each.
SingleByteTables BuildTables()
{
    SingleByteTables tables;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char single = static_cast<char>(byte);
        char16_t unit = 0;
        tables.decode[byte] = ToWide(&single, 1, &unit, 1) == 1 ? unit : u'?';
    }
    for (unsigned value = 0; value < 0x10000; ++value) {
        const auto unit = static_cast<char16_t>(value);
        char byte = '?';
        ToBytes(&unit, 1, &byte, 1);
        tables.encode[value] = static_cast<unsigned char>(byte);
    }
    return tables;
}

const SingleByteTables &Tables()
{
    static const SingleByteTables tables = BuildTables();
    return tables;
}

// Where a piece of bytes may end without cutting a character: after a byte below 0x40,
// which no multi-byte code page of Windows uses inside a character.
std::size_t BytePieceEnd(std::string_view bytes, std::size_t from)
{
    if (bytes.size() - from <= kPiece)
        return bytes.size();
    std::size_t end = from + kPiece;
    while (end > from + kPiece / 2 && static_cast<unsigned char>(bytes[end - 1]) >= 0x40)
        --end;
    return end > from + kPiece / 2 ? end : from + kPiece;
}

} // namespace

namespace AnsiCodePage {

bool IsSingleByte()
{
    static const bool singleByte = QuerySingleByte();
    return singleByte;
}

char16_t Decode(unsigned char byte)
{
    return Tables().decode[byte];
}

bool IsExact(char16_t unit)
{
    const SingleByteTables &tables = Tables();
    return tables.decode[tables.encode[unit]] == unit;
}

unsigned char Encode(char16_t unit)
{
    return Tables().encode[unit];
}

void DecodeAppend(std::string_view bytes, std::u16string &out)
{
    for (std::size_t from = 0; from < bytes.size();) {
        const std::size_t end = BytePieceEnd(bytes, from);
        const std::size_t start = out.size();
        // A byte never gives more than one unit.
        out.resize(start + (end - from));
        const int units = ToWide(bytes.data() + from, end - from, out.data() + start, end - from);
        out.resize(start + static_cast<std::size_t>(units > 0 ? units : 0));
        from = end;
    }
}

void EncodeAppend(std::u16string_view text, std::string &out)
{
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.size() - from <= kPiece ? text.size() : from + kPiece;
        if (end < text.size() && IsHighSurrogate(text[end - 1]))
            --end;
        const int bytes = ToBytes(text.data() + from, end - from, nullptr, 0);
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(bytes > 0 ? bytes : 0));
        if (bytes > 0)
            ToBytes(text.data() + from, end - from, out.data() + start, static_cast<std::size_t>(bytes));
        from = end;
    }
}

} // namespace AnsiCodePage
