/*
 * Moves a UTF-16 text into a line store, rewrites it there and saves the store's two runs through
 * the sink.
 */
#include "WideRoad.h"

#include "LineBreaks.h"
#include "LineStore.h"
#include "RunShape.h"

LineStarts WideRoad::Starts() const
{
    return StartsOf(text_.units.data() + text_.start, text_.units.size() - text_.start);
}

RoadEnd WideRoad::Rewrite(RoadSink &sink, RunText &shown)
{
    LineStore<char16_t> &lines = shown.emplace<LineStore<char16_t>>();
    // Gives the buffer away, so Starts must be called before Rewrite.
    lines.Adopt(std::move(text_.units), text_.start);
    sink.StartLines(lines.Count());
    lines.ShiftRewrite(kLineAboveGrowth, RewriteLineAbove<char16_t>, [&] { sink.Step(); });
    lines.Delete(lines.Count() - 1);
    sink.SaveRuns(lines.Front(), lines.Back());
    return RoadEnd::Saved;
}
