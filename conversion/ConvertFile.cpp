/*
 * Both overloads make one ConversionRun and turn its outcome into true for a converted file, false
 * where proceed declined, and a throw for a failure.
 */
#include "ConvertFile.h"

#include "Capacity.h"
#include "ConversionRun.h"

#include <exception>
#include <optional>
#include <utility>

bool ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge, RunPass pass,
                 const Pump &pump, const ProceedCheck &proceed, const TextReshape &reshape)
{
    ConversionRun run(fileName, gauge, pump);
    std::optional<RunOutcome> outcome = run.Run(pass, lines.Capacity(), proceed, reshape);
    // Declined, or a load failure thrown out of Run: lines keeps what it held before.
    if (!outcome)
        return false;
    // Shown before the rethrow, so that a run failing midway still leaves its partial text in
    // lines.
    lines.Show(std::move(outcome->shown));
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    return true;
}

bool ConvertFile(const std::string &fileName, ProgressGauge &gauge, RunPass pass, const Pump &pump,
                 const ProceedCheck &proceed, FileSharing sharing, const SaveHandOff &handOff)
{
    ConversionRun run(fileName, gauge, pump, sharing, handOff);
    // With no list to ask for its capacity, the constant sets the limit, and the outcome's shown
    // text is dropped.
    const std::optional<RunOutcome> outcome = run.Run(pass, kMemoCapacity, proceed);
    if (outcome && outcome->failure)
        std::rethrow_exception(outcome->failure);
    return outcome.has_value();
}
