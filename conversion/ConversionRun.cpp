#include "ConversionRun.h"

#include "Capacity.h"
#include "Exception.h"
#include "LineBreaks.h"
#include "PieceWriter.h"
#include "RewriteWorkers.h"
#include "RunShape.h"
#include "StreamedRewrite.h"
#include "Threads.h"
#include "Tuning.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// Each road's own way of a step of the run, chosen by a visit of the loaded text.
template <class... Ways>
struct ByRoad : Ways...
{
    using Ways::operator()...;
};
template <class... Ways>
ByRoad(Ways...) -> ByRoad<Ways...>;

std::size_t LengthOf(const TextInFile &text)
{
    return text.Text().Length();
}

std::size_t LengthOf(const NarrowText &text)
{
    return text.Text().size();
}

std::size_t LengthOf(const WideText &text)
{
    return text.units.size() - text.start;
}

// Units [offset, offset + count) of a text, count not beyond its end, widened.
std::u16string UnitsAt(const WideText &text, std::size_t offset, std::size_t count)
{
    return std::u16string(text.units.data() + text.start + offset, count);
}

std::u16string Widened(std::string_view bytes)
{
    std::u16string units(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
    return units;
}

std::u16string UnitsAt(const NarrowText &text, std::size_t offset, std::size_t count)
{
    return Widened(text.Text().substr(offset, count));
}

std::u16string UnitsAt(const TextInFile &text, std::size_t offset, std::size_t count)
{
    const FileText file = text.Text();
    std::string bytes(file.RoomFor(count), '\0');
    file.Read(offset, count, bytes.data());
    return Widened(std::string_view(bytes).substr(0, count));
}

// The units of a loaded text, read a piece at a time and widened, wherever the text is held.
template <class Text>
class TextUnits
{
public:
    explicit TextUnits(const Text &text) : text_(text), length_(LengthOf(text)) {}

    std::size_t Length() const { return length_; }

    // Units [offset, offset + count), count not beyond the text's end.
    std::u16string Read(std::size_t offset, std::size_t count) const { return UnitsAt(text_, offset, count); }

    // The start of the line at offset, without its break.
    std::u16string LineStart(std::size_t offset) const
    {
        std::u16string start = Read(offset, std::min(kLineStartUnits, length_ - offset));
        start.resize(std::min(start.find_first_of(u"\r\n"), start.size()));
        return start;
    }

    // Where the line after the one at offset 0 starts, if there is one: after its break (CR
    // LF, a lone LF or a lone CR: a text read where it is wanted keeps the file's own breaks);
    // a break that ends the text starts none.
    std::optional<std::size_t> SecondLine() const
    {
        constexpr std::size_t kPiece = 4096;
        for (std::size_t offset = 0; offset < length_; offset += kPiece) {
            const std::u16string piece = Read(offset, std::min(kPiece, length_ - offset));
            const std::size_t at = piece.find_first_of(u"\r\n");
            if (at == std::u16string::npos)
                continue;
            std::size_t next = offset + at + 1;
            if (piece[at] == u'\r' && next < length_ && Read(next, 1)[0] == u'\n')
                ++next;
            if (next == length_)
                break;
            return next;
        }
        return std::nullopt;
    }

private:
    const Text &text_;
    std::size_t length_ = 0;
};

} // namespace

ConversionRun::ConversionRun(const std::string &fileName, ProgressGauge &gauge, Pump pump,
                             FileSharing sharing, SaveHandOff handOff)
    : fileName_(fileName), sharing_(sharing), gauge_(gauge), pump_(std::move(pump)), handOff_(std::move(handOff))
{}

ConversionRun::~ConversionRun()
{
    // The holds on a replaced file's pages (the text's reading of the file and the identity's
    // pin on it) and a big text's memory: freeing them takes longer than a window may go
    // without answering. They go together, so that none is left to be the last one here.
    constexpr std::uint64_t kBig = std::uint64_t(16) << 20;
    if (text_.identity.Known() && text_.identity.Read().size >= kBig)
        ReleaseInBackground(std::move(text_));
}

void ConversionRun::Load(std::size_t capacity, const TextReshape &reshape)
{
    text_ = LoadText(fileName_, capacity, pump_, sharing_);
    if (reshape)
        reshape(text_);
}

namespace {

// The one pass met a text that the counted road takes: what it wrote is dropped.
struct TakesAnotherRoad
{};

} // namespace

bool ConversionRun::OpenForOnePass(std::size_t capacity)
{
    std::optional<LoadedText> opened = OpenToStream(fileName_, capacity, sharing_);
    if (!opened)
        return false;
    text_ = std::move(*opened);
    return true;
}

bool ConversionRun::StreamInOnePass(std::size_t capacity, RunOutcome &outcome)
{
    outcome = RunOutcome();
    try {
        streamInOnePass(capacity, outcome);
    } catch (const TakesAnotherRoad &) {
        text_ = LoadedText();
        return false;
    } catch (const UnitWithoutByte &) {
        text_ = LoadedText();
        return false;
    } catch (const std::bad_alloc &) {
        outcome.failure = std::make_exception_ptr(CapacityError());
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return true;
}

LineStarts ConversionRun::Starts() const
{
    return std::visit(
        [](const auto &text) {
            const TextUnits units(text);
            LineStarts starts;
            starts.first = units.LineStart(0);
            if (const std::optional<std::size_t> second = units.SecondLine())
                starts.second = units.LineStart(*second);
            return starts;
        },
        text_.road);
}

RunOutcome ConversionRun::RewriteAndSave()
{
    RunOutcome outcome;
    try {
        std::visit(ByRoad{[&](WideText &text) { rewriteInStore(text, outcome); },
                          [&](NarrowText &text) { stream(text, outcome); },
                          [&](TextInFile &text) { stream(text, outcome); }},
                   text_.road);
    } catch (const std::bad_alloc &) {
        // Rewritten lines can be longer than the lines they replace; the room could not grow.
        outcome.failure = std::make_exception_ptr(CapacityError());
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

void ConversionRun::step()
{
    gauge_.SetProgress(gauge_.Progress() + 1);
    pump_();
}

// The gauge goes from 0 to the number of lines a run rewrites, one step each.
void ConversionRun::startGauge(std::size_t lines)
{
    gauge_.SetMaxValue(static_cast<int>(lines) - 1);
    gauge_.SetProgress(0);
}

// A UTF-16 text: rewritten in its line store, which it leaves to be shown whatever the
// outcome, as far as the rewrite got.
void ConversionRun::rewriteInStore(WideText &text, RunOutcome &outcome)
{
    LineStore<char16_t> &lines = outcome.shown.emplace<LineStore<char16_t>>();
    lines.Adopt(std::move(text.units), text.start);
    startGauge(lines.Count());
    lines.ShiftRewrite(kLineAboveGrowth, RewriteLineAbove<char16_t>, [this] { step(); });
    lines.Delete(lines.Count() - 1);
    SaveText(fileName_, lines.Front(), lines.Back(), pump_, text_.identity);
}

// A single-byte text goes from where it is held straight to the new file, a piece at a time;
// no second copy of it is made unless the save fails. A text in the file is read, rewritten
// and written by workers; one in memory is rewritten here while the writer's thread writes.
// Should the rewrite fail (another program shortened the file), what was read is not the
// file's text: nothing of it is saved or shown.
template <class Text>
void ConversionRun::stream(Text &text, RunOutcome &outcome)
{
    constexpr bool inFile = std::is_same_v<Text, TextInFile>;
    const std::size_t lines = text.lines;
    startGauge(lines);
    std::optional<PieceWriter> writer(
        std::in_place, fileName_,
        inFile ? PieceWriter::Writing::WhereHandedOn : PieceWriter::Writing::OnItsOwnThread, text_.identity);
    if constexpr (inFile)
        RewriteLinesAbove(
            text.Text(), [&](RawBuffer<char> &piece) { writer->Write(piece); }, [this] { step(); }, kReadPieceBytes,
            pump_);
    else
        RewriteLinesAbove(
            text.Text(), [&](RawBuffer<char> &piece) { writer->Write(piece, pump_); }, [this] { step(); });
    try {
        // On Windows the file cannot be replaced while the run still has it open.
        if constexpr (inFile)
            text.file.CloseFile();
        commit(*writer);
    } catch (const Exception &) {
        keepConvertedAfterFailedSave(text, outcome);
        throw;
    }
    const std::size_t written = writer->Written();
    // The writer holds the replaced file open too: closed first, it leaves the last hold on
    // the old pages, and freeing them, to the text's release in the background.
    writer.reset();
    outcome.shown = SavedFile{AbsolutePath(fileName_), written, lines > 0 ? lines - 1 : 0};
}

// The text in the file, read once: each piece is rewritten and written as it is read, and
// counted meanwhile. What the counts would have refused before the rewrite stops the pass,
// before anything replaces the file; the new content is dropped and the counted road
// takes over.
void ConversionRun::streamInOnePass(std::size_t capacity, RunOutcome &outcome)
{
    TextInFile &inFile = std::get<TextInFile>(text_.road);
    const FileText text = inFile.Text();
    const std::size_t length = text.Length();
    const std::uint64_t total = inFile.file.Size();
    const std::uint64_t unitBytes = text.RoomFor(1);
    BreakCounts counts;
    const PieceCounted counted = [&](std::size_t piece, const BreakCounts &found) {
        counts.Add(found);
        if (counts.nul || (inFile.asciiOnly && counts.beyondAscii) || ExceedsCapacity(length, counts.LoneBreaks(), capacity))
            throw TakesAnotherRoad();
        const std::uint64_t units = std::min<std::uint64_t>((piece + 1) * std::uint64_t(kReadPieceBytes), length);
        gauge_.SetBytesDone(inFile.start + units * unitBytes, total);
    };
    gauge_.SetBytesDone(0, total);
    std::optional<PieceWriter> writer(std::in_place, fileName_, PieceWriter::Writing::WhereHandedOn, text_.identity);
    RewriteLinesAbove(
        text, [&](RawBuffer<char> &piece) { writer->Write(piece); }, [] {}, kReadPieceBytes, pump_, kRewriteWorkers,
        counted);
    const std::size_t lines = counts.Lines(length);
    try {
        inFile.file.CloseFile();
        commit(*writer);
    } catch (const Exception &) {
        keepConvertedAfterFailedSave(inFile, outcome);
        throw;
    }
    gauge_.SetBytesDone(total, total);
    const std::size_t written = writer->Written();
    writer.reset();
    outcome.shown = SavedFile{AbsolutePath(fileName_), written, lines > 0 ? lines - 1 : 0};
}

// The new content becomes the file's, or goes written to the taker of the save.
void ConversionRun::commit(PieceWriter &writer)
{
    if (handOff_)
        handOff_(writer.Finish(pump_), writer.Written());
    else
        writer.Commit(pump_);
}

// A failed save leaves the converted text to be shown, as a rewrite line by line does.
template <class Text>
void ConversionRun::keepConvertedAfterFailedSave(Text &text, RunOutcome &outcome)
{
    const std::size_t gap = GapFor(LengthOf(text));
    outcome.shown.emplace<LineStore<char>>().Adopt(convertedAgain(text, gap), gap);
}

// The converted text once more, after gap free bytes, for a save that failed; only the gap
// where the file went or changed meanwhile.
RawBuffer<char> ConversionRun::convertedAgain(const NarrowText &text, std::size_t gap)
{
    RawBuffer<char> converted;
    converted.resize(gap);
    try {
        RewriteLinesAbove(
            text.Text(),
            [&](std::string_view piece) {
                converted.append(piece.data(), piece.size());
                pump_();
            },
            [] {});
    } catch (const Exception &) {
        converted.resize(gap);
    }
    return converted;
}

RawBuffer<char> ConversionRun::convertedAgain(TextInFile &text, std::size_t gap)
{
    RawBuffer<char> converted;
    converted.resize(gap);
    try {
        // Written to by another program since it was read: its text is gone.
        if (!text.file.Unchanged())
            throw ReadError();
        text.file.ReopenFile();
        RewriteLinesAbove(
            text.Text(), [&](std::string_view piece) { converted.append(piece.data(), piece.size()); }, [] {},
            kReadPieceBytes, pump_);
    } catch (const Exception &) {
        converted.resize(gap);
    }
    return converted;
}
