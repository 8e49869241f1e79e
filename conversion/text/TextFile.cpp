#include "TextFile.h"

#include "AnsiCodePage.h"
#include "Capacity.h"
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

using Road = decltype(LoadedText::road);

// The refusals of a text whose breaks are counted, in their order: a U+0000, then the
// capacity.
void Refuse(const BreakCounts &counts, std::size_t length, std::size_t capacity, const std::string &fileName)
{
    if (counts.nul)
        throw NulError(fileName);
    if (ExceedsCapacity(length, counts.LoneBreaks(), capacity))
        throw CapacityError();
}

// Counts the breaks of a text in memory, refuses it as Refuse does, and makes each break
// CR LF.
template <class Unit>
BreakCounts Normalise(RawBuffer<Unit> &units, std::size_t &start, std::size_t capacity, const std::string &fileName,
                      const Pump &pump)
{
    const BreakCounts counts = CountBreaks(units.data() + start, units.size() - start, pump);
    Refuse(counts, units.size() - start, capacity, fileName);
    RunWhilePumping([&] { NormaliseBreaks(units, start, counts); }, pump);
    return counts;
}

// Reads a UTF-16 file a piece at a time straight into the narrowed text, so a file twice
// the size of its text never sits in memory whole.
Narrowing ReadUtf16Narrow(const FileReader &reader, std::size_t markLength, bool bigEndian, NarrowText &text,
                          const Pump &pump)
{
    const std::size_t units = (reader.Size() - markLength) / 2;
    text.start = GapFor(units);
    text.bytes.resize(text.start + units);
    RawBuffer<char> piece;
    piece.resize(kWholePieceBytes);
    std::size_t done = 0;
    while (done < units) {
        const std::size_t wanted = std::min(kWholePieceBytes, 2 * (units - done));
        const std::size_t got = reader.ReadAt(markLength + 2 * done, piece.data(), wanted) / 2;
        if (Utf16ToNarrow(piece.data(), got, text.bytes.data() + text.start + done, bigEndian) != Narrowing::Done)
            return Narrowing::NeedsUtf16;
        done += got;
        if (2 * got < wanted)
            break;
        if (done < units && !pump.IsNone())
            pump();
    }
    text.bytes.resize(text.start + done);
    return Narrowing::Done;
}

WideText Widened(const std::u16string &units)
{
    WideText text;
    text.start = GapFor(units.size());
    text.units.resize(text.start);
    text.units.append(units.data(), units.size());
    return text;
}

// A text that fits in a single-byte ANSI code page is read into the room it will have
// and, from UTF-8, narrowed there in place: no second copy of a big file. NeedsUtf16 where
// some character does not fit, or the code page is a multi-byte one.
Narrowing NarrowWhereItFits(const FileReader &reader, Encoding encoding, std::size_t markLength, NarrowText &text,
                            const Pump &pump)
{
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    Narrowing narrowing = Narrowing::NeedsUtf16;
    if (!AnsiCodePage::IsSingleByte()) {
        // A multi-byte code page: a byte is no character, so the text is held as UTF-16.
    } else if (utf16) {
        narrowing = ReadUtf16Narrow(reader, markLength, encoding == Encoding::Utf16Be, text, pump);
    } else {
        RunWhilePumping(
            [&] {
                text.start = GapFor(reader.Size());
                reader.ReadAll(text.bytes, text.start);
                if (encoding == Encoding::Ansi) {
                    narrowing = Narrowing::Done;
                    return;
                }
                const std::size_t body = text.start + std::min(markLength, text.bytes.size() - text.start);
                narrowing = Utf8ToNarrow(text.bytes, body, text.start);
            },
            pump);
    }
    return narrowing;
}

// The whole file decoded again from its bytes to UTF-16, in one go, while the caller goes
// on answering; nothing where it is no valid UTF-8.
std::optional<WideText> DecodeWide(const FileReader &reader, Encoding encoding, std::size_t markLength,
                                   const Pump &pump)
{
    WideText wide;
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
                wide = Widened(units);
        },
        pump);
    if (!valid)
        return std::nullopt;
    return wide;
}

// The general decoding, into memory of the program's own, its breaks made CR LF: narrow
// where the text fits, else wide.
Road Decode(const FileReader &reader, Encoding encoding, std::size_t markLength, std::size_t capacity,
            const std::string &fileName, const Pump &pump)
{
    NarrowText text;
    const Narrowing narrowing = NarrowWhereItFits(reader, encoding, markLength, text, pump);
    if (narrowing == Narrowing::Done) {
        const std::size_t length = text.Text().size();
        text.lines = Normalise(text.bytes, text.start, capacity, fileName, pump).Lines(length);
        return text;
    }
    if (narrowing == Narrowing::Invalid)
        return NarrowText();
    // Some character needs UTF-16: the narrowed part is dropped first.
    text = NarrowText();
    std::optional<WideText> wide = DecodeWide(reader, encoding, markLength, pump);
    if (!wide)
        return NarrowText();
    Normalise(wide->units, wide->start, capacity, fileName, pump);
    return std::move(*wide);
}

// How a text's units are stored in its file, by its encoding.
FileUnits UnitsOf(Encoding encoding)
{
    return encoding == Encoding::Utf16Le   ? FileUnits::Utf16Le
           : encoding == Encoding::Utf16Be ? FileUnits::Utf16Be
                                           : FileUnits::Bytes;
}

// Whether a text may be read from its file where it is wanted: only in a single-byte code
// page, where a file without a mark or with the UTF-8 one is its own text while it is ASCII,
// and a UTF-16 one while each unit narrows to a byte of its own.
bool MayStandAsItIs()
{
    return AnsiCodePage::IsSingleByte();
}

// A file whose text may stand as it is is read from the file where it is wanted, and never
// held whole, whatever its breaks: they become CR LF as the lines are read. Nothing where
// the text needs decoding into memory.
std::optional<TextInFile> AsItStands(const FileReader &reader, Encoding encoding, std::size_t markLength,
                                     std::size_t capacity, const std::string &fileName,
                                     const Pump &pump)
{
    if (!MayStandAsItIs())
        return std::nullopt;
    TextInFile text;
    text.units = UnitsOf(encoding);
    text.file = FileContent(reader);
    text.start = std::min(markLength, text.file.Size());
    const FileText fileText = text.Text();
    const BreakCounts counts = CountBreaks(fileText, pump);
    if (counts.needsUtf16 || (encoding == Encoding::Utf8 && counts.beyondAscii))
        return std::nullopt;
    Refuse(counts, fileText.Length(), capacity, fileName);
    text.lines = counts.Lines(fileText.Length());
    return text;
}

// The open and the first refusals of every load: the file's encoding, and a text that is
// too long whatever its breaks.
Encoding OpenAndCheck(const FileReader &reader, std::size_t capacity, std::size_t &markLength)
{
    const Encoding encoding = DetectEncoding(reader, markLength);
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    if ((encoding == Encoding::Ansi && ExceedsCapacity(reader.Size(), 0, capacity))
        || (utf16 && ExceedsCapacity((reader.Size() - markLength) / 2, 0, capacity)))
        throw CapacityError();
    return encoding;
}

} // namespace

LoadedText LoadText(const std::string &fileName, std::size_t capacity, const Pump &pump,
                    FileSharing sharing)
{
    FileReader reader(fileName, sharing);
    std::size_t markLength = 0;
    const Encoding encoding = OpenAndCheck(reader, capacity, markLength);
    try {
        LoadedText text;
        if (std::optional<TextInFile> inFile = AsItStands(reader, encoding, markLength, capacity, fileName, pump))
            text.road = std::move(*inFile);
        else
            text.road = Decode(reader, encoding, markLength, capacity, fileName, pump);
        text.identity = reader.Identity();
        return text;
    } catch (const std::bad_alloc &) {
        throw CapacityError();
    }
}

std::optional<LoadedText> OpenToStream(const std::string &fileName, std::size_t capacity, FileSharing sharing)
{
    FileReader reader(fileName, sharing);
    std::size_t markLength = 0;
    const Encoding encoding = OpenAndCheck(reader, capacity, markLength);
    if (!MayStandAsItIs())
        return std::nullopt;
    try {
        TextInFile text;
        text.file = FileContent(reader);
        text.start = std::min(markLength, text.file.Size());
        text.units = UnitsOf(encoding);
        text.asciiOnly = encoding == Encoding::Utf8;
        if (text.Text().Length() == 0)
            return std::nullopt;
        LoadedText loaded;
        loaded.road = std::move(text);
        loaded.identity = reader.Identity();
        return loaded;
    } catch (const std::bad_alloc &) {
        throw CapacityError();
    }
}

namespace {

// Writes front then back a piece at a time, calling pump between pieces, and commits them.
// UTF-16 text goes to the file in the ANSI code page; the gap of a line store never splits a
// surrogate pair, and neither do the pieces.
template <class Unit>
void SaveRuns(const std::string &fileName, std::basic_string_view<Unit> front, std::basic_string_view<Unit> back,
              const Pump &pump, const FileAsRead &read)
{
    SafeFileWriter writer(fileName, read);
    [[maybe_unused]] std::string bytes;
    bool first = true;
    for (std::basic_string_view<Unit> run : {front, back}) {
        while (!run.empty()) {
            if (!std::exchange(first, false) && !pump.IsNone())
                pump();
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
    writer.Overwrite(pump);
    // Flushing hundreds of megabytes to a disk takes seconds.
    RunWhilePumping([&] { writer.Commit(); }, pump);
}

} // namespace

void SaveText(const std::string &fileName, std::string_view front, std::string_view back,
              const Pump &pump, const FileAsRead &read)
{
    SaveRuns(fileName, front, back, pump, read);
}

void SaveText(const std::string &fileName, std::u16string_view front, std::u16string_view back,
              const Pump &pump, const FileAsRead &read)
{
    SaveRuns(fileName, front, back, pump, read);
}
