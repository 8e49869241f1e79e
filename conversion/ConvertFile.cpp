#include "ConvertFile.h"

#include "ConversionRun.h"

#include <exception>
#include <utility>
#include <variant>

void ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages)
{
    ConversionRun run(fileName, gauge, processMessages);
    // A file that cannot be loaded leaves the lines as they were.
    RunOutcome outcome;
    if (!gauge.FollowsBytes() || !run.ConvertInOnePass(lines.Capacity(), outcome)) {
        run.Load(lines.Capacity());
        outcome = run.RewriteAndSave();
    }
    std::visit([&](auto &left) { lines.Hold(std::move(left)); }, outcome.left);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
}
