#include "ConvertFile.h"

#include "ConversionRun.h"

#include <exception>
#include <utility>

bool ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge, const std::function<void()> &pump,
                 const ProceedCheck &proceed)
{
    ConversionRun run(fileName, gauge, pump);
    // Asked of every text loaded, so that the one converted is the one the answer was for.
    const auto goesOn = [&] { return !proceed || proceed(run.Starts()); };
    RunOutcome outcome;
    bool streamed = false;
    if (gauge.FollowsBytes() && run.OpenForOnePass(lines.Capacity()) && goesOn())
        streamed = run.StreamInOnePass(lines.Capacity(), outcome);
    if (!streamed) {
        // The counted road reads the file (again, after a one pass that could not go on, and
        // finds what it holds now); what its load refuses, a NUL or too many characters, is
        // told before what the check refuses. A file that cannot be loaded leaves the lines
        // as they were.
        run.Load(lines.Capacity());
        if (!goesOn())
            return false;
        outcome = run.RewriteAndSave();
    }
    lines.Show(std::move(outcome.left));
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return true;
}
