#pragma once

#include <string>
#include <string_view>

// Windows-1252 as the system's ANSI code page. Every byte decodes to one UTF-16 unit and
// encodes back to itself, so a byte file read and written unchanged keeps every byte.
namespace Cp1252 {

char16_t Decode(unsigned char byte);

// The exact byte, else the best-fit byte, else '?'. Surrogates give '?'.
unsigned char Encode(char16_t unit);

// True when unit has a byte of its own that decodes back to it.
bool IsExact(char16_t unit);

void DecodeAppend(std::string_view bytes, std::u16string &out);

// Encodes text; a surrogate pair, like a lone surrogate, becomes one '?'.
void EncodeAppend(std::u16string_view text, std::string &out);

} // namespace Cp1252
