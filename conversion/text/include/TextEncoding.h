#pragma once

#include "FileReader.h"
#include "RawBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

// How a file's bytes are decoded, chosen by its byte-order mark.
enum class Encoding { Ansi, Utf16Le, Utf16Be, Utf8 };

// The marks are tested in the order FF FE, FE FF, EF BB BF; a file shorter than a mark does
// not match it. Stores the mark's length.
Encoding DetectEncoding(const FileReader &reader, std::size_t &markLength);

// Outcome of narrowing a decoded text to ANSI code page bytes, one byte a character.
enum class Narrowing { Done, NeedsUtf16, Invalid };

// Strict UTF-8 to ANSI code page bytes, in place: text[from, size) becomes text[to, new size).
// A byte never takes more room than its sequence, so the writing trails the reading.
Narrowing Utf8ToNarrow(RawBuffer<char> &text, std::size_t from, std::size_t to);

// units UTF-16 units of the given byte order to ANSI code page bytes, one byte a unit.
// target may be bytes itself: each unit's byte is written behind the units still to read.
Narrowing Utf16ToNarrow(const char *bytes, std::size_t units, char *target, bool bigEndian);

// Encodes text to the ANSI code page when every unit has an exact byte; returns false otherwise.
bool NarrowExactly(std::u16string_view text, std::string &out);
