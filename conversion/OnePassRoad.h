#pragma once

#include "LayoutCheck.h"
#include "Pump.h"
#include "RoadSink.h"
#include "TextFile.h"

#include <cstddef>
#include <functional>
#include <utility>

// A text that can be read from its file where it is wanted, its lines not yet counted (see
// OpenToStream): read once, each piece rewritten and written as it is read, and counted
// meanwhile, the gauge following the bytes. What the counts would have refused before the
// rewrite (a NUL, a character that needs UTF-16, more than capacity characters) stops the
// pass before anything replaces the file; the new content is dropped and the counted road
// takes over, finding what it finds, with its own messages.
class OnePassRoad
{
public:
    OnePassRoad(TextInFile text, std::size_t capacity) : text_(std::move(text)), capacity_(capacity) {}

    // Read from the same open file. Throws "Stream read error" where it no longer holds them.
    LineStarts Starts() const;

    // Rewrites the text into the sink, telling it the bytes done, and saves it; shown gets the
    // saved file, or after a failed save KeptAfterFailedSave. TakesCountedRoad, nothing
    // saved, where the counts refuse the text.
    RoadEnd Rewrite(RoadSink &sink, RunText &shown);

    RunText KeptAfterFailedSave(const Pump &pump);

private:
    void rewrite(RoadSink &sink, RunText &shown);

    TextInFile text_;
    std::size_t capacity_;
};
