#include "AnsiCodePage.h"

#include "Cp1252.h"

// Without a system code page, Windows-1252 stands in: the code page of the Windows
// systems these files mostly come from.
namespace AnsiCodePage {

bool IsSingleByte()
{
    return true;
}

char16_t Decode(unsigned char byte)
{
    return Cp1252::Decode(byte);
}

bool IsExact(char16_t unit)
{
    return Cp1252::IsExact(unit);
}

unsigned char Encode(char16_t unit)
{
    return Cp1252::Encode(unit);
}

void DecodeAppend(std::string_view bytes, std::u16string &out)
{
    Cp1252::DecodeAppend(bytes, out);
}

void EncodeAppend(std::u16string_view text, std::string &out)
{
    Cp1252::EncodeAppend(text, out);
}

} // namespace AnsiCodePage
