#pragma once

#include <string>
#include <string_view>

// Strict UTF-8 to UTF-16: appends to out and returns true, or returns false for any
// invalid sequence (overlong forms, surrogates, values above U+10FFFF, a sequence cut off
// at the end). out is unspecified after a false return.
bool DecodeUtf8(std::string_view bytes, std::u16string &out);

// UTF-16 bytes of the given order to units; a final odd byte is ignored.
void DecodeUtf16(std::string_view bytes, bool bigEndian, std::u16string &out);

// Decodes one UTF-8 sequence at bytes[pos]. Returns its length and stores the code point,
// or returns 0 when the sequence is invalid or cut off.
std::size_t DecodeUtf8Sequence(std::string_view bytes, std::size_t pos, char32_t &codePoint);
