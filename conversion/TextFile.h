#pragma once

#include "RawBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

// A file's text after decoding and line-break normalisation, in one of two unit kinds.
// The units before textStart are free room for the line store's gap.
struct LoadedText
{
    bool wide = false;
    RawBuffer<char> narrow;     // single-byte ANSI code page bytes, when every character has one
    RawBuffer<char16_t> units;  // UTF-16 otherwise
    std::size_t textStart = 0;
};

// Reads and decodes a whole file: the byte-order mark chooses UTF-16 LE or BE (a final odd
// byte ignored) or strict UTF-8 (any invalid sequence gives the empty text), and a file
// without one is in the ANSI code page. Every lone CR and lone LF becomes CR LF.
// Throws the open error, "Text exceeds memo capacity" when the text has more than capacity
// characters or memory cannot be had, and a refusal for a text that holds U+0000.
LoadedText LoadText(const std::string &fileName, std::size_t capacity);

// Writes the two runs of ANSI code page bytes over the file, as one content.
void SaveText(const std::string &fileName, std::string_view front, std::string_view back);

// Encodes the two runs of UTF-16 text to the ANSI code page and writes them over the file.
void SaveText(const std::string &fileName, std::u16string_view front, std::u16string_view back);

// Encodes text to a single-byte ANSI code page when every unit has an exact byte;
// returns false otherwise.
bool NarrowExactly(std::u16string_view text, std::string &out);
