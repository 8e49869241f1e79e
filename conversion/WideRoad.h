#pragma once

#include "LayoutCheck.h"
#include "RoadSink.h"
#include "TextFile.h"

#include <utility>

// A UTF-16 text: rewritten in its line store and saved from there. The store is what the
// memo shows whatever the outcome, as far as the rewrite got: after a failed save too.
class WideRoad
{
public:
    explicit WideRoad(WideText text) : text_(std::move(text)) {}

    LineStarts Starts() const;

    // Rewrites the text in a line store that shown takes first, stepping the sink once per
    // line, and saves the store through the sink.
    RoadEnd Rewrite(RoadSink &sink, RunText &shown);

private:
    WideText text_;
};
