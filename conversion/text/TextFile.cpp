#include "TextFile.h"

#include "AnsiCodePage.h"
#include "Exception.h"
#include "FileReader.h"
#include "LineBreaks.h"
#include "SafeFileWriter.h"
#include "TextEncoding.h"
#include "Tuning.h"
#include "Unicode.h"
#include "WhilePumping.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace {

// Reads a UTF-16 file a piece at a time straight into the narrowed text, so a file twice
// the size of its text never sits in memory whole.
Narrowing ReadUtf16Narrow(const FileReader &reader, std::size_t markLength, bool bigEndian, LoadedText &text,
                          const std::function<void()> &idle)
{
    const std::size_t units = (reader.Size() - markLength) / 2;
    text.textStart = GapFor(units);
    text.narrow.resize(text.textStart + units);
    RawBuffer<char> piece;
    piece.resize(kWholePieceBytes);
    std::size_t done = 0;
    while (done < units) {
        const std::size_t wanted = std::min(kWholePieceBytes, 2 * (units - done));
        const std::size_t got = reader.ReadAt(markLength + 2 * done, piece.data(), wanted) / 2;
        if (Utf16ToNarrow(piece.data(), got, text.narrow.data() + text.textStart + done, bigEndian) != Narrowing::Done)
            return Narrowing::NeedsUtf16;
        done += got;
        if (2 * got < wanted)
            break;
        if (done < units && idle)
            idle();
    }
    text.narrow.resize(text.textStart + done);
    return Narrowing::Done;
}

LoadedText WideText(const std::u16string &units)
{
    LoadedText text;
    text.wide = true;
    text.textStart = GapFor(units.size());
    text.units.resize(text.textStart);
    text.units.append(units.data(), units.size());
    return text;
}

// A text that fits in a single-byte ANSI code page is read into the room it will have
// and, from UTF-8, narrowed there in place: no second copy of a big file. NeedsUtf16 where
// some character does not fit, or the code page is a multi-byte one.
Narrowing NarrowWhereItFits(const FileReader &reader, Encoding encoding, std::size_t markLength, LoadedText &text,
                            const std::function<void()> &idle)
{
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    Narrowing narrowing = Narrowing::NeedsUtf16;
    if (!AnsiCodePage::IsSingleByte()) {
        // A multi-byte code page: a byte is no character, so the text is held as UTF-16.
    } else if (utf16) {
        narrowing = ReadUtf16Narrow(reader, markLength, encoding == Encoding::Utf16Be, text, idle);
    } else {
        RunWhilePumping(
            [&] {
                text.textStart = GapFor(reader.Size());
                reader.ReadAll(text.narrow, text.textStart);
                if (encoding == Encoding::Ansi) {
                    narrowing = Narrowing::Done;
                    return;
                }
                const std::size_t body = text.textStart + std::min(markLength, text.narrow.size() - text.textStart);
                narrowing = Utf8ToNarrow(text.narrow, body, text.textStart);
            },
            idle);
    }
    return narrowing;
}

// The whole file decoded again from its bytes to UTF-16, in one go, while the caller goes
// on answering; no text where it is no valid UTF-8.
LoadedText DecodeWide(const FileReader &reader, Encoding encoding, std::size_t markLength,
                      const std::function<void()> &idle)
{
    LoadedText text;
    bool valid = true;
    RunWhilePumping(
        [&] {
            RawBuffer<char> bytes;
            reader.ReadAll(bytes);
            const std::string_view content(bytes.data() + std::min(markLength, bytes.size()),
                                           bytes.size() - std::min(markLength, bytes.size()));
            std::u16string units;
            if (encoding == Encoding::Utf8) {
                valid = DecodeUtf8(content, units);
            } else if (encoding == Encoding::Ansi) {
                AnsiCodePage::DecodeAppend(content, units);
            } else {
                DecodeUtf16(content, encoding == Encoding::Utf16Be, units);
            }
            bytes = RawBuffer<char>();
            if (valid)
                text = WideText(units);
        },
        idle);
    return valid ? std::move(text) : LoadedText();
}

// The general decoding, into memory of the program's own: narrow where the text fits,
// else wide.
LoadedText Decode(const FileReader &reader, Encoding encoding, std::size_t markLength,
                  const std::function<void()> &idle)
{
    LoadedText text;
    const Narrowing narrowing = NarrowWhereItFits(reader, encoding, markLength, text, idle);
    if (narrowing == Narrowing::Done)
        return text;
    if (narrowing == Narrowing::Invalid)
        return LoadedText();
    // Some character needs UTF-16: the narrowed part is dropped first.
    text = LoadedText();
    return DecodeWide(reader, encoding, markLength, idle);
}

// How a text's units are stored in its file, by its encoding.
FileUnits UnitsOf(Encoding encoding)
{
    return encoding == Encoding::Utf16Le   ? FileUnits::Utf16Le
           : encoding == Encoding::Utf16Be ? FileUnits::Utf16Be
                                           : FileUnits::Bytes;
}

// Whether a file of this encoding may be read where it is wanted, in a single-byte code
// page: a file without a mark or with the UTF-8 one is its own text where it is ASCII; a
// UTF-16 one where each unit narrows to a byte of its own.
bool MayStandAsItIs(Encoding encoding)
{
    if (!AnsiCodePage::IsSingleByte())
        return false;
    // Where the file's bytes are held in memory whole, UTF-16 ones would take twice the
    // room of the text they narrow to: such a file is decoded instead.
    return UnitsOf(encoding) == FileUnits::Bytes || FileContent::ReadsFromTheFile();
}

// A file whose text may stand as it is is read from the file where it is wanted, and never
// held whole, whatever its breaks: they become CR LF as the lines are read. Stores the
// length of the text with CR LF breaks.
bool UseAsItStands(const FileReader &reader, Encoding encoding, std::size_t markLength, LoadedText &text,
                   std::size_t &length, const std::string &fileName, const std::function<void()> &idle)
{
    if (!MayStandAsItIs(encoding))
        return false;
    const FileUnits units = UnitsOf(encoding);
    FileContent file(reader);
    const std::size_t start = std::min(markLength, file.Size());
    const FileText fileText(file, start, units);
    const BreakCounts counts = CountBreaks(fileText, idle);
    if (counts.needsUtf16 || (encoding == Encoding::Utf8 && counts.high))
        return false;
    if (counts.nul)
        throw NulError(fileName);
    text.lines = counts.Lines(fileText.Length());
    length = fileText.Length() + counts.LoneBreaks();
    text.inFile = true;
    text.fileStart = start;
    text.fileUnits = units;
    text.file = std::move(file);
    return true;
}

// The open and the first refusals of every load: the file's encoding, and a text that is
// too long whatever its breaks.
Encoding OpenAndCheck(const FileReader &reader, std::size_t capacity, std::size_t &markLength)
{
    const Encoding encoding = DetectEncoding(reader, markLength);
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    if ((encoding == Encoding::Ansi && reader.Size() > capacity)
        || (utf16 && (reader.Size() - markLength) / 2 > capacity))
        throw CapacityError();
    return encoding;
}

} // namespace

LoadedText LoadText(const std::string &fileName, std::size_t capacity, const std::function<void()> &idle)
{
    FileReader reader(fileName);
    std::size_t markLength = 0;
    const Encoding encoding = OpenAndCheck(reader, capacity, markLength);
    try {
        LoadedText text;
        std::size_t length = 0;
        if (!UseAsItStands(reader, encoding, markLength, text, length, fileName, idle))
            text = Decode(reader, encoding, markLength, idle);
        if (text.inFile || !text.narrow.empty()) {
            if (!text.inFile) {
                const std::string_view narrow = text.Narrow();
                const BreakCounts counts = CountBreaks(narrow.data(), narrow.size(), idle);
                if (counts.nul)
                    throw NulError(fileName);
                text.lines = counts.Lines(narrow.size());
                RunWhilePumping([&] { NormaliseBreaks(text.narrow, text.textStart, counts); }, idle);
                length = text.narrow.size() - text.textStart;
            }
        } else if (text.wide) {
            const BreakCounts counts =
                CountBreaks(text.units.data() + text.textStart, text.units.size() - text.textStart, idle);
            if (counts.nul)
                throw NulError(fileName);
            RunWhilePumping([&] { NormaliseBreaks(text.units, text.textStart, counts); }, idle);
            length = text.units.size() - text.textStart;
        } else {
            length = 0;
        }
        if (length > capacity)
            throw CapacityError();
        text.identity = reader.Identity();
        return text;
    } catch (const std::bad_alloc &) {
        throw CapacityError();
    }
}

std::optional<LoadedText> OpenToStream(const std::string &fileName, std::size_t capacity)
{
    FileReader reader(fileName);
    std::size_t markLength = 0;
    const Encoding encoding = OpenAndCheck(reader, capacity, markLength);
    if (!MayStandAsItIs(encoding))
        return std::nullopt;
    try {
        LoadedText text;
        text.file = FileContent(reader);
        text.inFile = true;
        text.fileStart = std::min(markLength, text.file.Size());
        text.fileUnits = UnitsOf(encoding);
        text.asciiOnly = encoding == Encoding::Utf8;
        if (text.FileLength() == 0)
            return std::nullopt;
        text.identity = reader.Identity();
        return text;
    } catch (const std::bad_alloc &) {
        throw CapacityError();
    }
}

namespace {

// Writes front then back a piece at a time, calling idle between pieces, and commits them.
// UTF-16 text goes to the file in the ANSI code page; the gap of a line store never splits a
// surrogate pair, and neither do the pieces.
template <class Unit>
void SaveRuns(const std::string &fileName, std::basic_string_view<Unit> front, std::basic_string_view<Unit> back,
              const std::function<void()> &idle, const FileAsRead &read)
{
    SafeFileWriter writer(fileName, read);
    [[maybe_unused]] std::string bytes;
    bool first = true;
    for (std::basic_string_view<Unit> run : {front, back}) {
        while (!run.empty()) {
            if (!std::exchange(first, false) && idle)
                idle();
            std::size_t piece = std::min(run.size(), kWholePieceBytes);
            if constexpr (sizeof(Unit) == 1) {
                writer.Write(run.substr(0, piece));
            } else {
                if (piece < run.size() && run[piece - 1] >= 0xD800 && run[piece - 1] <= 0xDBFF)
                    --piece;
                bytes.clear();
                AnsiCodePage::EncodeAppend(run.substr(0, piece), bytes);
                writer.Write(bytes);
            }
            run.remove_prefix(piece);
        }
    }
    writer.Overwrite(idle);
    // Flushing hundreds of megabytes to a disk takes seconds.
    RunWhilePumping([&] { writer.Commit(); }, idle);
}

} // namespace

void SaveText(const std::string &fileName, std::string_view front, std::string_view back,
              const std::function<void()> &idle, const FileAsRead &read)
{
    SaveRuns(fileName, front, back, idle, read);
}

void SaveText(const std::string &fileName, std::u16string_view front, std::u16string_view back,
              const std::function<void()> &idle, const FileAsRead &read)
{
    SaveRuns(fileName, front, back, idle, read);
}
