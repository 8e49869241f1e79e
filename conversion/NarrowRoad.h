#pragma once

#include "LayoutCheck.h"
#include "Pump.h"
#include "RoadSink.h"
#include "TextFile.h"

#include <functional>
#include <utility>

// A single-byte text in memory: rewritten here a piece at a time while the writer's thread
// writes the pieces to the new file. No second copy of it is made unless the save fails.
class NarrowRoad
{
public:
    explicit NarrowRoad(NarrowText text) : text_(std::move(text)) {}

    LineStarts Starts() const;

    // Rewrites the text into the sink, stepping it once per line, and saves it; shown gets
    // the saved file, or after a failed save KeptAfterFailedSave.
    RoadEnd Rewrite(RoadSink &sink, RunText &shown);

    // The converted text, made again from the text in memory.
    RunText KeptAfterFailedSave(const Pump &pump) const;

private:
    NarrowText text_;
};
