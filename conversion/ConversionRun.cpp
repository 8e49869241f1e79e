#include "ConversionRun.h"

#include "Exception.h"
#include "LineBreaks.h"
#include "PieceWriter.h"
#include "RewriteWorkers.h"
#include "RunShape.h"
#include "StreamedRewrite.h"
#include "Tuning.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The units of a loaded text, read a piece at a time and widened, wherever the text is held.
class TextUnits
{
public:
    explicit TextUnits(const LoadedText &text) : text_(text)
    {
        length_ = text.wide     ? text.units.size() - text.textStart
                  : text.inFile ? text.FileLength()
                                : text.Narrow().size();
    }

    std::size_t Length() const { return length_; }

    // Units [offset, offset + count), count not beyond the text's end.
    std::u16string Read(std::size_t offset, std::size_t count) const
    {
        if (text_.wide)
            return std::u16string(text_.units.data() + text_.textStart + offset, count);
        std::string bytes;
        if (text_.inFile) {
            const FileText file = text_.InFile();
            bytes.resize(file.RoomFor(count));
            file.Read(offset, count, bytes.data());
            bytes.resize(count);
        } else {
            bytes = std::string(text_.Narrow().substr(offset, count));
        }
        std::u16string units(count, u'\0');
        std::transform(bytes.begin(), bytes.end(), units.begin(),
                       [](char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); });
        return units;
    }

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
    const LoadedText &text_;
    std::size_t length_ = 0;
};

} // namespace

ConversionRun::ConversionRun(const std::string &fileName, ProgressGauge &gauge, std::function<void()> pump)
    : fileName_(fileName), gauge_(gauge), pump_(std::move(pump))
{}

ConversionRun::~ConversionRun()
{
    // The last hold on a replaced file's pages, or a big text's memory: freeing either takes
    // longer than a window may go without answering.
    FileContent::ReleaseInBackground(std::move(text_.file));
}

void ConversionRun::Load(std::size_t capacity)
{
    text_ = LoadText(fileName_, capacity, pump_);
}

void ConversionRun::Load(LoadedText &&text)
{
    text_ = std::move(text);
}

namespace {

// The one pass met a text that the counted road takes: what it wrote is dropped.
struct TakesAnotherRoad
{};

} // namespace

bool ConversionRun::OpenForOnePass(std::size_t capacity)
{
    std::optional<LoadedText> opened = OpenToStream(fileName_, capacity);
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
    const TextUnits units(text_);
    LineStarts starts;
    starts.first = units.LineStart(0);
    if (const std::optional<std::size_t> second = units.SecondLine())
        starts.second = units.LineStart(*second);
    return starts;
}

RunOutcome ConversionRun::RewriteAndSave()
{
    RunOutcome outcome;
    try {
        if (text_.wide)
            rewriteInStore(outcome);
        else
            stream(outcome);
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
void ConversionRun::rewriteInStore(RunOutcome &outcome)
{
    LineStore<char16_t> &lines = outcome.left.emplace<LineStore<char16_t>>();
    lines.Adopt(std::move(text_.units), text_.textStart);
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
void ConversionRun::stream(RunOutcome &outcome)
{
    const std::size_t lines = text_.lines;
    startGauge(lines);
    std::optional<PieceWriter> writer(
        std::in_place, fileName_,
        text_.inFile ? PieceWriter::Writing::WhereHandedOn : PieceWriter::Writing::OnItsOwnThread, text_.identity);
    if (text_.inFile)
        RewriteLinesAbove(
            text_.InFile(), [&](RawBuffer<char> &piece) { writer->Write(piece); }, [this] { step(); }, kReadPieceBytes,
            pump_);
    else
        RewriteLinesAbove(
            text_.Narrow(), [&](RawBuffer<char> &piece) { writer->Write(piece, pump_); }, [this] { step(); });
    try {
        // On Windows the file cannot be replaced while the run still has it open.
        if (text_.inFile)
            text_.file.CloseFile();
        writer->Commit(pump_);
    } catch (const Exception &) {
        keepConvertedAfterFailedSave(outcome);
        throw;
    }
    const std::size_t written = writer->Written();
    // The writer holds the replaced file open too: closed first, it leaves the last hold on
    // the old pages, and freeing them, to the text's release in the background.
    writer.reset();
    outcome.left = SavedFile{AbsolutePath(fileName_), written, lines > 0 ? lines - 1 : 0};
}

// The text in the file, read once: each piece is rewritten and written as it is read, and
// counted meanwhile. What the counts would have refused before the rewrite stops the pass,
// before anything replaces the file; the new content is dropped and the counted road
// takes over.
void ConversionRun::streamInOnePass(std::size_t capacity, RunOutcome &outcome)
{
    const FileText text = text_.InFile();
    const std::size_t length = text.Length();
    const std::uint64_t total = text_.file.Size();
    const std::uint64_t unitBytes = text.RoomFor(1);
    BreakCounts counts;
    const PieceCounted counted = [&](std::size_t piece, const BreakCounts &found) {
        counts.Add(found);
        if (counts.nul || (text_.asciiOnly && counts.high) || length + counts.LoneBreaks() > capacity)
            throw TakesAnotherRoad();
        const std::uint64_t units = std::min<std::uint64_t>((piece + 1) * std::uint64_t(kReadPieceBytes), length);
        gauge_.SetBytesDone(text_.fileStart + units * unitBytes, total);
    };
    gauge_.SetBytesDone(0, total);
    std::optional<PieceWriter> writer(std::in_place, fileName_, PieceWriter::Writing::WhereHandedOn, text_.identity);
    RewriteLinesAbove(
        text, [&](RawBuffer<char> &piece) { writer->Write(piece); }, [] {}, kReadPieceBytes, pump_, kRewriteWorkers,
        counted);
    const std::size_t lines = counts.Lines(length);
    try {
        text_.file.CloseFile();
        writer->Commit(pump_);
    } catch (const Exception &) {
        keepConvertedAfterFailedSave(outcome);
        throw;
    }
    gauge_.SetBytesDone(total, total);
    const std::size_t written = writer->Written();
    writer.reset();
    outcome.left = SavedFile{AbsolutePath(fileName_), written, lines > 0 ? lines - 1 : 0};
}

// A failed save leaves the converted text to be shown, as a rewrite line by line does.
void ConversionRun::keepConvertedAfterFailedSave(RunOutcome &outcome)
{
    const std::size_t gap = GapFor(text_.inFile ? text_.FileLength() : text_.Narrow().size());
    outcome.left.emplace<LineStore<char>>().Adopt(convertedAgain(gap), gap);
}

// The converted text once more, after gap free bytes, for a save that failed; only the gap
// where the file went or changed meanwhile.
RawBuffer<char> ConversionRun::convertedAgain(std::size_t gap)
{
    RawBuffer<char> converted;
    converted.resize(gap);
    const auto keep = [&](std::string_view piece) { converted.append(piece.data(), piece.size()); };
    try {
        if (!text_.inFile) {
            RewriteLinesAbove(
                text_.Narrow(),
                [&](std::string_view piece) {
                    keep(piece);
                    if (pump_)
                        pump_();
                },
                [] {});
            return converted;
        }
        // Written to by another program since it was read: its text is gone.
        if (!text_.file.Unchanged())
            throw ReadError();
        text_.file.ReopenFile();
        RewriteLinesAbove(
            text_.InFile(), keep, [] {}, kReadPieceBytes, pump_);
    } catch (const Exception &) {
        converted.resize(gap);
    }
    return converted;
}
