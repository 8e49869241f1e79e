/*
 * Rewrites a text from its file in a single pass, adding up each piece's break counts as they come
 * in. The counts can stop the pass by an exception, which Rewrite turns into TakesCountedRoad
 * before any commit. Otherwise the file is closed, the new content committed and the line total
 * taken from the counts.
 */
#include "OnePassRoad.h"

#include "InFileRoad.h"
#include "LineBreaks.h"
#include "RewriteWorkers.h"
#include "StreamedRewrite.h"

#include <algorithm>
#include <cstdint>

namespace {

// Stops the workers where the counts refuse the text; it goes no further than Rewrite.
struct RefusedByCounts
{};

} // namespace

LineStarts OnePassRoad::Starts() const
{
    return StartsOf(text_.Text());
}

RoadEnd OnePassRoad::Rewrite(RoadSink &sink, RunText &shown)
{
    try {
        rewrite(sink, shown);
    } catch (const RefusedByCounts &) {
        return RoadEnd::TakesCountedRoad;
    } catch (const UnitWithoutByte &) {
        // A character without a single byte of its own also sends the text to the counted road.
        return RoadEnd::TakesCountedRoad;
    }
    return RoadEnd::Saved;
}

void OnePassRoad::rewrite(RoadSink &sink, RunText &shown)
{
    const FileText text = text_.Text();
    const std::size_t length = text.Length();
    const std::uint64_t total = text_.file.Size();
    const std::uint64_t unitBytes = text.RoomFor(1);
    BreakCounts counts;
    const PieceCounted counted = [&](std::size_t piece, const BreakCounts &found) {
        counts.Add(found);
        if (counts.nul || (text_.asciiOnly && counts.beyondAscii)
            || ExceedsCapacity(length, counts.LoneBreaks(), capacity_))
            throw RefusedByCounts();
        // The last piece may be short, so the end is capped at length: with pieces of 262,144
        // units, piece 1 of a 300,000-unit text reports 300,000 units, not 524,288.
        const std::uint64_t units = std::min<std::uint64_t>((piece + 1) * std::uint64_t(kReadPieceBytes), length);
        sink.BytesDone(text_.start + units * unitBytes, total);
    };
    sink.BytesDone(0, total);
    PieceWriter &writer = sink.Pieces(PieceWriter::Writing::WhereHandedOn);
    RewriteLinesAbove(
        text, [&](RawBuffer<char> &piece) { writer.Write(piece); }, [] {}, kReadPieceBytes, sink.EventPump(),
        kRewriteWorkers, counted);
    // The counts cover the whole text only after the rewrite has returned.
    const std::size_t lines = counts.Lines(length);
    // On Windows the file cannot be replaced while the run still has it open.
    text_.file.CloseFile();
    sink.CommitOrKeep(shown, [&] { return KeptAfterFailedSave(sink.EventPump()); });
    sink.BytesDone(total, total);
    shown = sink.Saved(lines);
}

RunText OnePassRoad::KeptAfterFailedSave(const Pump &pump)
{
    return InFileRoad::KeptFromFile(text_, pump);
}
