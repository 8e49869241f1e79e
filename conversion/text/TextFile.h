#pragma once

#include "FileContent.h"
#include "FileAsRead.h"
#include "FileText.h"
#include "RawBuffer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// A file's text after decoding and line-break normalisation, in one of two unit kinds.
struct LoadedText
{
    bool wide = false;
    // Single-byte text: read from the file from fileStart on where it needs no change but
    // narrowing each UTF-16 unit to its byte and making each break CR LF (inFile), else a
    // decoded copy in narrow from textStart on.
    bool inFile = false;
    FileContent file;
    std::size_t fileStart = 0;
    FileUnits fileUnits = FileUnits::Bytes;
    RawBuffer<char> narrow;
    RawBuffer<char16_t> units; // UTF-16 text, from textStart on
    // The units before textStart are free room for the line store's gap.
    std::size_t textStart = 0;
    std::size_t lines = 0; // of a single-byte text
    // A text in the file that stands as it is only while it is ASCII (UTF-8).
    bool asciiOnly = false;
    // Which file was read, for the save over it.
    FileAsRead identity;

    FileText InFile() const { return FileText(file, fileStart, fileUnits); }
    std::size_t FileLength() const { return InFile().Length(); }
    std::string_view Narrow() const { return std::string_view(narrow.data() + textStart, narrow.size() - textStart); }
};

// Reads and decodes a whole file: the byte-order mark chooses UTF-16 LE or BE (a final odd
// byte ignored) or strict UTF-8 (any invalid sequence gives the empty text), and a file
// without one is in the ANSI code page. Every lone CR and lone LF becomes CR LF. A text whose every
// character has an ANSI code page byte is held as those bytes, any other as UTF-16. idle is
// called between the pieces of a big file.
// Throws the open error, "Text exceeds memo capacity" when the text has more than capacity
// characters or memory cannot be had, and a refusal for a text that holds U+0000.
LoadedText LoadText(const std::string &fileName, std::size_t capacity, const std::function<void()> &idle = {});

// Opens a file for a run that reads it once, rewriting as it reads: a text that may be read
// from the file where it is wanted (see LoadText), its lines not yet counted, with
// asciiOnly set where that holds only while it is ASCII. Nothing for a text that takes
// another road, or has no units. Throws the open error and "Text exceeds memo capacity"
// for a file too long whatever its text, as LoadText does; every other refusal is the
// run's to find as it reads.
std::optional<LoadedText> OpenToStream(const std::string &fileName, std::size_t capacity);

// Writes the two runs of ANSI code page bytes over the file, as one content. Given the
// identity of the file read, only over that file as it was read (see SafeFileWriter).
void SaveText(const std::string &fileName, std::string_view front, std::string_view back,
              const std::function<void()> &idle = {}, const FileAsRead &read = FileAsRead());

// Encodes the two runs of UTF-16 text to the ANSI code page and writes them over the file.
void SaveText(const std::string &fileName, std::u16string_view front, std::u16string_view back,
              const std::function<void()> &idle = {}, const FileAsRead &read = FileAsRead());
