#pragma once

#include "LayoutCheck.h"
#include "ProgressGauge.h"
#include "Pump.h"
#include "Road.h"
#include "RoadSink.h"
#include "RunOutcome.h"
#include "RunRequest.h"
#include "TextFile.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// One conversion of a file in place: loads it as a text, rewrites every line after the
// first into the line above (see RunShape.h), stepping the gauge and calling pump once per
// line, drops the last line and replaces the file with the result. The load decides the road
// (see Road.h); the run follows it.
class ConversionRun
{
public:
    // The file is shared with other handles as sharing says. Given handOff, a streamed save
    // ends with its content written and handed to it, not yet committed: a file replaced by a
    // new one keeps its old content until the taker commits the save.
    ConversionRun(const std::string &fileName, ProgressGauge &gauge, Pump pump,
                  FileSharing sharing = FileSharing::Guarded, SaveHandOff handOff = {});
    ~ConversionRun();
    ConversionRun(const ConversionRun &) = delete;
    ConversionRun &operator=(const ConversionRun &) = delete;

    // Loads the file as pass asks, at most capacity characters, asks proceed, if any, with the
    // starts of the text's first lines (read from what the load holds), then rewrites and
    // saves it. A one pass that proceed turns down or the counts refuse loads the text again
    // on the counted road and asks again: the last answer holds. Given reshape, the text goes
    // the counted road and reshape has it before the question. Throws the load's failure and
    // the starts' "Stream read error": the run then has nothing to show. Otherwise the
    // outcome holds the failure, as the message for the user; nothing when proceed said no.
    std::optional<RunOutcome> Run(RunPass pass, std::size_t capacity, const ProceedCheck &proceed = {},
                                  const TextReshape &reshape = {});

private:
    enum class Ending { Followed, Declined, TakesCountedRoad };
    Ending follow(const ProceedCheck &proceed, RunOutcome &outcome);

    const std::string fileName_;
    const FileSharing sharing_;
    ProgressGauge &gauge_;
    const Pump pump_;
    const SaveHandOff handOff_;
    std::optional<Road> road_;
    // Which file was read, for the save over it.
    SaveTarget target_;
};
