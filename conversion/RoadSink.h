#pragma once

#include "Capacity.h"
#include "Exception.h"
#include "SaveTarget.h"
#include "LineStore.h"
#include "PieceWriter.h"
#include "ProgressGauge.h"
#include "Pump.h"
#include "RawBuffer.h"
#include "RunOutcome.h"
#include "RunRequest.h"
#include "Tuning.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>


// How a road's rewrite ended: saved (or failed, thrown), or stopped before anything replaced
// the file, for a text the counted road takes.
enum class RoadEnd { Saved, TakesCountedRoad };

// Where a road's rewrite goes: the run's file, replaced only as it was read, and its gauge.
// A road steps it once per line (or tells it the bytes done), writes its new content through
// it and commits it, or hands it to the taker of the save.
class RoadSink
{
public:
    RoadSink(const SaveTarget &target, ProgressGauge &gauge,
             const Pump &pump, const SaveHandOff &handOff);
    ~RoadSink();
    RoadSink(const RoadSink &) = delete;
    RoadSink &operator=(const RoadSink &) = delete;

    const Pump &EventPump() const { return pump_; }

    // The gauge goes from 0 to the number of lines a run rewrites, one step each.
    void StartLines(std::size_t lines);
    void Step()
    {
        gauge_.SetProgress(gauge_.Progress() + 1);
        pump_();
    }
    void BytesDone(std::uint64_t done, std::uint64_t total) { gauge_.SetBytesDone(done, total); }

    // The writer of the new file's pieces, made by the first call.
    PieceWriter &Pieces(PieceWriter::Writing writing);

    // The pieces become the file's content, or go written to the taker of the save.
    void Commit();

    // Commits, and where the save fails leaves shown what keep returns (what a failed save
    // leaves of the text) before the failure goes on.
    template <class Keep>
    void CommitOrKeep(RunText &shown, Keep &&keep)
    {
        try {
            Commit();
        } catch (const Exception &) {
            shown = keep();
            throw;
        }
    }

    // The file as saved, of lines lines before the last was dropped. The writer, which holds
    // a replaced file open too, is closed first: the last hold on the old pages, and freeing
    // them, is left to the run's text, let go in the background.
    SavedFile Saved(std::size_t lines);

    // Writes the two runs of a text rewritten in memory over the file and commits them.
    void SaveRuns(std::u16string_view front, std::u16string_view back);

private:
    const SaveTarget &target_;
    ProgressGauge &gauge_;
    const Pump &pump_;
    const SaveHandOff &handOff_;
    std::optional<PieceWriter> writer_;
};

// What a failed save leaves shown: the converted text once more, after free room for a text
// of length units, as convert appends it; only the room where the file went or changed
// meanwhile.
template <class Convert>
RunText ConvertedAgain(std::size_t length, Convert &&convert)
{
    const std::size_t gap = GapFor(length);
    RawBuffer<char> converted;
    converted.resize(gap);
    try {
        convert(converted);
    } catch (const Exception &) {
        converted.resize(gap);
    }
    RunText shown;
    shown.emplace<LineStore<char>>().Adopt(std::move(converted), gap);
    return shown;
}
