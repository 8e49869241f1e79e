#pragma once

#include <string>
#include <string_view>

// The system's ANSI code page, in which files without a byte-order mark are read and every
// file is written: CP_ACP on Windows, Windows-1252 elsewhere.
namespace AnsiCodePage {

// True when every character is one byte. Only then do Decode, Encode and IsExact apply,
// and only then may a text be held one byte a character.
bool IsSingleByte();

// The unit a byte decodes to. Single-byte code pages only.
char16_t Decode(unsigned char byte);

// True when unit has a byte of its own that decodes back to it. Single-byte code pages only.
bool IsExact(char16_t unit);

// The exact byte, else the system's best fit, else its default byte. Single-byte code pages only.
unsigned char Encode(char16_t unit);

// Any code page: the system's conversions, with no flags and no default character.
void DecodeAppend(std::string_view bytes, std::u16string &out);
void EncodeAppend(std::u16string_view text, std::string &out);

} // namespace AnsiCodePage
