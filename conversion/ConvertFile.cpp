#include "ConvertFile.h"

#include "ConversionRun.h"

#include <exception>
#include <utility>
#include <variant>

bool ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages, const ProceedCheck &proceed)
{
    ConversionRun run(fileName, gauge, processMessages);
    // Asked of every text loaded, so that the one converted is the one the answer was for.
    const auto goesOn = [&] { return !proceed || proceed(run.Starts()); };
    // A file that cannot be loaded leaves the lines as they were.
    RunOutcome outcome;
    const bool onePass = gauge.FollowsBytes() && run.OpenForOnePass(lines.Capacity());
    if (!onePass)
        run.Load(lines.Capacity());
    if (!goesOn())
        return false;
    if (!onePass || !run.StreamInOnePass(lines.Capacity(), outcome)) {
        if (onePass) {
            // The counted road reads the file again, and finds what it holds now.
            run.Load(lines.Capacity());
            if (!goesOn())
                return false;
        }
        outcome = run.RewriteAndSave();
    }
    std::visit([&](auto &left) { lines.Hold(std::move(left)); }, outcome.left);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return true;
}
