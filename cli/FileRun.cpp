#include "FileRun.h"

#include "BarGauge.h"
#include "CliMessages.h"
#include "ConvertFile.h"
#include "ErrorBoxText.h"
#include "Exception.h"
#include "ProgressBar.h"

std::string LayoutRefusal(const LineStarts &starts, bool brelloc)
{
    if (brelloc && StartsInBrellocLayout(starts.first))
        return kAlreadyBrelloc;
    if (starts.second && !StartsWithVarnuDate(*starts.second))
        return kNoDateFirst;
    return "";
}

std::string ConvertUnlessRefused(const std::string &fileName, ProgressGauge &gauge, const Pump &pump,
                                 const Refusal &refuse, FileSharing sharing, const SaveHandOff &handOff)
{
    // The run may load the text twice (a one pass that could not go on): the last answer holds.
    std::string refusal;
    ConvertFile(
        fileName, gauge, RunPass::One, pump,
        [&](const LineStarts &starts) {
            refusal = refuse(starts);
            return refusal.empty();
        },
        sharing, handOff);
    return refusal;
}

JobResult ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar, bool batched)
{
    JobResult result;
    try {
        // The run tells the bar the file's size once it has loaded the file.
        ProgressBar::File file(bar, fileName);
        BarGauge gauge(file);
        SaveHandOff handOff;
        if (batched)
            handOff = [&](std::unique_ptr<SafeFileWriter> save, std::size_t bytes) {
                result.save = SaveBatch::Held(std::move(save));
                result.bytes = bytes;
            };
        // No events to process between lines: the bar draws from a thread of its own.
        result.line = ConvertUnlessRefused(
            fileName, gauge, Pump::None(),
            [force](const LineStarts &starts) { return force ? std::string() : LayoutRefusal(starts); },
            FileSharing::Guarded, handOff);
    } catch (...) {
        // A save handed over before a later failure is let go: the file keeps its content.
        result.save.reset();
        result.line = ErrorBoxText(CurrentExceptionMessage());
    }
    return result;
}

std::string FailureLine(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (...) {
        return ErrorBoxText(CurrentExceptionMessage());
    }
}
