#include "InFileRoad.h"

#include "LineBreaks.h"
#include "StreamedRewrite.h"

#include <string_view>

LineStarts InFileRoad::Starts() const
{
    return StartsOf(text_.Text());
}

RoadEnd InFileRoad::Rewrite(RoadSink &sink, RunText &shown)
{
    sink.StartLines(text_.lines);
    PieceWriter &writer = sink.Pieces(PieceWriter::Writing::WhereHandedOn);
    RewriteLinesAbove(
        text_.Text(), [&](RawBuffer<char> &piece) { writer.Write(piece); }, [&] { sink.Step(); }, kReadPieceBytes,
        sink.EventPump());
    // On Windows the file cannot be replaced while the run still has it open.
    text_.file.CloseFile();
    sink.CommitOrKeep(shown, [&] { return KeptAfterFailedSave(sink.EventPump()); });
    shown = sink.Saved(text_.lines);
    return RoadEnd::Saved;
}

RunText InFileRoad::KeptFromFile(TextInFile &text, const Pump &pump)
{
    return ConvertedAgain(text.Text().Length(), [&](RawBuffer<char> &converted) {
        // Written to by another program since it was read: its text is gone.
        if (!text.file.Unchanged())
            throw ReadError();
        text.file.ReopenFile();
        RewriteLinesAbove(
            text.Text(), [&](std::string_view piece) { converted.append(piece.data(), piece.size()); }, [] {},
            kReadPieceBytes, pump);
    });
}
