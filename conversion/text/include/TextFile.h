#pragma once

#include "FileContent.h"
#include "FileText.h"
#include "Pump.h"
#include "RawBuffer.h"
#include "SaveTarget.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The three roads a loaded text takes, each with its breaks made CR LF (as it is read, for
// a text in its file) and no U+0000 in it.

// A single-byte text read from its file where it is wanted: the file's own bytes, or its
// UTF-16 units each narrowed to its byte, from start on.
struct TextInFile
{
    FileContent file;
    std::size_t start = 0;
    FileUnits units = FileUnits::Bytes;
    std::size_t lines = 0; // not yet counted where OpenToStream opened it
    // Stands as it is only while it is ASCII (UTF-8).
    bool asciiOnly = false;

    FileText Text() const { return FileText(file, start, units); }
};

// A single-byte text in memory, from start on; the bytes before start are free room for the
// line store's gap.
struct NarrowText
{
    RawBuffer<char> bytes;
    std::size_t start = 0;
    std::size_t lines = 0;

    std::string_view Text() const { return std::string_view(bytes.data() + start, bytes.size() - start); }
};

// A UTF-16 text in memory, from start on; the units before start are free room.
struct WideText
{
    RawBuffer<char16_t> units;
    std::size_t start = 0;
};

// A file's text after decoding and line-break normalisation, on its road. An empty text, and
// one that cannot be decoded, is an empty narrow one.
struct LoadedText
{
    std::variant<NarrowText, TextInFile, WideText> road;
    // The path read and which file that was, for the save over it.
    SaveTarget target;
};

// Reads and decodes a whole file: the byte-order mark chooses UTF-16 LE or BE (a final odd
// byte ignored) or strict UTF-8 (any invalid sequence gives the empty text), and a file
// without one is in the ANSI code page. Every lone CR and lone LF becomes CR LF. A text whose every
// character has an ANSI code page byte is held as those bytes, any other as UTF-16. pump is
// called between the pieces of a big file.
// Throws the open error, "Text exceeds memo capacity" when the text has more than capacity
// characters or memory cannot be had, and a refusal for a text that holds U+0000. The file
// is shared with other handles as sharing says.
LoadedText LoadText(const std::string &fileName, std::size_t capacity, const Pump &pump = Pump::None(),
                    FileSharing sharing = FileSharing::Guarded);

// Opens a file for a run that reads it once, rewriting as it reads: a text that may be read
// from the file where it is wanted (see LoadText), its lines not yet counted, with
// asciiOnly set where that holds only while it is ASCII. Nothing for a text that takes
// another road, or has no units. Throws the open error and "Text exceeds memo capacity"
// for a file too long whatever its text, as LoadText does; every other refusal is the
// run's to find as it reads.
std::optional<LoadedText> OpenToStream(const std::string &fileName, std::size_t capacity,
                                       FileSharing sharing = FileSharing::Guarded);

// Writes the two runs of ANSI code page bytes over the file, as one content. A target read
// is saved only over that file as it was read (see SafeFileWriter).
void SaveText(const SaveTarget &target, std::string_view front, std::string_view back,
              const Pump &pump = Pump::None());

// Encodes the two runs of UTF-16 text to the ANSI code page and writes them over the file.
void SaveText(const SaveTarget &target, std::u16string_view front, std::u16string_view back,
              const Pump &pump = Pump::None());
