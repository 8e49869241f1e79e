#include "ConversionRun.h"

#include "Capacity.h"
#include "Threads.h"

#include <cstdint>
#include <new>
#include <utility>
#include <variant>

ConversionRun::ConversionRun(const std::string &fileName, ProgressGauge &gauge, Pump pump,
                             FileSharing sharing, SaveHandOff handOff)
    : fileName_(fileName), sharing_(sharing), gauge_(gauge), pump_(std::move(pump)), handOff_(std::move(handOff))
{}

ConversionRun::~ConversionRun()
{
    // The holds on a replaced file's pages (the text's reading of the file and the identity's
    // pin on it) and a big text's memory: freeing them takes longer than a window may go
    // without answering. They go together, so that none is left to be the last one here.
    constexpr std::uint64_t kBig = std::uint64_t(16) << 20;
    if (target_.Identity().Known() && target_.Identity().Read().size >= kBig)
        ReleaseInBackground(std::make_pair(std::move(road_), std::move(target_)));
}

std::optional<RunOutcome> ConversionRun::Run(RunPass pass, std::size_t capacity, const ProceedCheck &proceed,
                                             const TextReshape &reshape)
{
    RunOutcome outcome;
    if (pass == RunPass::One && !reshape) {
        if (std::optional<LoadedText> opened = OpenToStream(fileName_, capacity, sharing_)) {
            road_.emplace(std::in_place_type<OnePassRoad>, std::get<TextInFile>(std::move(opened->road)), capacity);
            target_ = std::move(opened->target);
            if (follow(proceed, outcome) == Ending::Followed)
                return outcome;
            // What the one pass opened and wrote is let go before the file is read again.
            road_.reset();
            target_ = SaveTarget();
            outcome = RunOutcome();
        }
    }
    // The counted road reads the file (again, after a one pass that could not go on, and
    // finds what it holds now); what its load refuses, a NUL or too many characters, is told
    // before what the check refuses.
    LoadedText text = LoadText(fileName_, capacity, pump_, sharing_);
    if (reshape)
        reshape(text);
    target_ = std::move(text.target);
    road_ = CountedRoad(std::move(text));
    if (follow(proceed, outcome) == Ending::Declined)
        return std::nullopt;
    return outcome;
}

// Asks proceed, then takes the road to its end; the one visit of the road.
ConversionRun::Ending ConversionRun::follow(const ProceedCheck &proceed, RunOutcome &outcome)
{
    return std::visit(
        [&](auto &road) {
            // Asked of every text loaded, so that the one converted is the one the answer was for.
            if (proceed && !proceed(road.Starts()))
                return Ending::Declined;
            // The size as the load read it: nothing looks the file up by its path again.
            if (target_.Identity().Known())
                gauge_.SetFileSize(target_.Identity().Read().size);
            RoadSink sink(target_, gauge_, pump_, handOff_);
            try {
                if (road.Rewrite(sink, outcome.shown) == RoadEnd::TakesCountedRoad)
                    return Ending::TakesCountedRoad;
            } catch (const std::bad_alloc &) {
                // Rewritten lines can be longer than the lines they replace; the room could not grow.
                outcome.failure = std::make_exception_ptr(CapacityError());
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            return Ending::Followed;
        },
        *road_);
}
