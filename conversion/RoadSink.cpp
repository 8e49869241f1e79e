/*
 * Joins a road's rewrite to the gauge and the target file. Pieces must be called before Commit or
 * Saved, as both use the writer it makes.
 */
#include "RoadSink.h"

#include "TextFile.h"

RoadSink::RoadSink(const SaveTarget &target, ProgressGauge &gauge,
                   const Pump &pump, const SaveHandOff &handOff)
    : target_(target), gauge_(gauge), pump_(pump), handOff_(handOff)
{}

RoadSink::~RoadSink() = default;

void RoadSink::StartLines(std::size_t lines)
{
    gauge_.SetMaxValue(static_cast<int>(lines) - 1);
    gauge_.SetProgress(0);
}

PieceWriter &RoadSink::Pieces(PieceWriter::Writing writing)
{
    // Later calls get the same writer, whatever writing they pass.
    if (!writer_)
        writer_.emplace(target_, writing);
    return *writer_;
}

void RoadSink::Commit()
{
    if (handOff_)
        handOff_(writer_->Finish(pump_), writer_->Written());
    else
        writer_->Commit(pump_);
}

SavedFile RoadSink::Saved(std::size_t lines)
{
    // Read before reset destroys the writer. The check on lines below keeps 0 - 1 from wrapping
    // around.
    const std::size_t written = writer_->Written();
    writer_.reset();
    return SavedFile{AbsolutePath(target_.Path()), written, lines > 0 ? lines - 1 : 0};
}

void RoadSink::SaveRuns(std::u16string_view front, std::u16string_view back)
{
    SaveText(target_, front, back, pump_);
}
