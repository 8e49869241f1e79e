#include "ConvertFile.h"

#include "ConversionRun.h"

#include <exception>
#include <utility>
#include <variant>

bool ConvertFile(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                 const std::function<void()> &processMessages, const ProceedCheck &proceed)
{
    ConversionRun run(fileName, gauge, processMessages);
    // A file that cannot be loaded leaves the lines as they were.
    run.Load(lines.Capacity());
    if (proceed && !proceed(run.Starts()))
        return false;
    RunOutcome outcome = run.RewriteAndSave();
    std::visit([&](auto &left) { lines.Hold(std::move(left)); }, outcome.left);
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    return true;
}
