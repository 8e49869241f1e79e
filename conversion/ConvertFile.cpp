#include "ConvertFile.h"

#include "Capacity.h"
#include "ConversionRun.h"

#include <exception>
#include <optional>
#include <utility>

namespace {

// A run up to what it leaves, the failure in the outcome; nothing when proceed said no.
std::optional<RunOutcome> Run(const std::string &fileName, std::size_t capacity, ProgressGauge &gauge,
                              const Pump &pump, const ProceedCheck &proceed,
                              const TextReshape &reshape, FileSharing sharing = FileSharing::Guarded,
                              const SaveHandOff &handOff = {})
{
    ConversionRun run(fileName, gauge, pump, sharing, handOff);
    // Asked of every text loaded, so that the one converted is the one the answer was for.
    const auto goesOn = [&] { return !proceed || proceed(run.Starts()); };
    RunOutcome outcome;
    bool streamed = false;
    if (!reshape && gauge.FollowsBytes() && run.OpenForOnePass(capacity) && goesOn())
        streamed = run.StreamInOnePass(capacity, outcome);
    if (!streamed) {
        // The counted road reads the file (again, after a one pass that could not go on, and
        // finds what it holds now); what its load refuses, a NUL or too many characters, is
        // told before what the check refuses. A file that cannot be loaded leaves the lines
        // as they were.
        run.Load(capacity, reshape);
        if (!goesOn())
            return std::nullopt;
        outcome = run.RewriteAndSave();
    }
    return outcome;
}

} // namespace

bool ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                 const Pump &pump, const ProceedCheck &proceed,
                 const TextReshape &reshape)
{
    std::optional<RunOutcome> outcome = Run(fileName, lines.Capacity(), gauge, pump, proceed, reshape);
    if (!outcome)
        return false;
    lines.Show(std::move(outcome->shown));
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    return true;
}

bool ConvertFile(const std::string &fileName, ProgressGauge &gauge, const Pump &pump,
                 const ProceedCheck &proceed, FileSharing sharing, const SaveHandOff &handOff)
{
    const std::optional<RunOutcome> outcome = Run(fileName, kMemoCapacity, gauge, pump, proceed, {}, sharing, handOff);
    if (outcome && outcome->failure)
        std::rethrow_exception(outcome->failure);
    return outcome.has_value();
}
