#pragma once

#include "LayoutCheck.h"
#include "Pump.h"
#include "RoadSink.h"
#include "TextFile.h"

#include <functional>
#include <utility>

// A single-byte text read from its file where it is wanted, its lines counted by the load:
// read, rewritten and written to the new file by workers, a piece at a time, never held
// whole. Should the rewrite fail (another program shortened the file), what was read is not
// the file's text: nothing of it is saved or shown.
class InFileRoad
{
public:
    explicit InFileRoad(TextInFile text) : text_(std::move(text)) {}

    // Read from the same open file. Throws "Stream read error" where it no longer holds them.
    LineStarts Starts() const;

    // Rewrites the text into the sink, stepping it once per line, and saves it; shown gets
    // the saved file, or after a failed save KeptAfterFailedSave.
    RoadEnd Rewrite(RoadSink &sink, RunText &shown);

    RunText KeptAfterFailedSave(const Pump &pump) { return KeptFromFile(text_, pump); }

    // The converted text, read again from the file, for a save that failed: nothing where
    // another program wrote to the file since it was read.
    static RunText KeptFromFile(TextInFile &text, const Pump &pump);

private:
    TextInFile text_;
};
