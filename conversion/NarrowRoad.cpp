/*
 * Rewrites a single-byte text from memory in pieces, handing each to the sink's writer and
 * stepping the gauge for each line, then commits. The source text stays unchanged, so a failed
 * save can run the same rewrite again into memory.
 */
#include "NarrowRoad.h"

#include "LineBreaks.h"
#include "StreamedRewrite.h"

#include <string_view>

LineStarts NarrowRoad::Starts() const
{
    const std::string_view text = text_.Text();
    return StartsOf(text.data(), text.size());
}

RoadEnd NarrowRoad::Rewrite(RoadSink &sink, RunText &shown)
{
    sink.StartLines(text_.lines);
    PieceWriter &writer = sink.Pieces(PieceWriter::Writing::OnItsOwnThread);
    RewriteLinesAbove(
        text_.Text(), [&](RawBuffer<char> &piece) { writer.Write(piece, sink.EventPump()); }, [&] { sink.Step(); });
    sink.CommitOrKeep(shown, [&] { return KeptAfterFailedSave(sink.EventPump()); });
    // Reached only after a successful commit, since CommitOrKeep rethrows a failure once shown is
    // set.
    shown = sink.Saved(text_.lines);
    return RoadEnd::Saved;
}

RunText NarrowRoad::KeptAfterFailedSave(const Pump &pump) const
{
    return ConvertedAgain(text_.Text().size(), [&](RawBuffer<char> &converted) {
        RewriteLinesAbove(
            text_.Text(),
            [&](std::string_view piece) {
                converted.append(piece.data(), piece.size());
                pump();
            },
            [] {});
    });
}
