#include "FileRun.h"

#include "BarGauge.h"
#include "CliMessages.h"
#include "ConvertFile.h"
#include "ErrorBoxText.h"
#include "Exception.h"
#include "ProgressBar.h"

#include <filesystem>

namespace {

std::uint64_t FileBytes(const std::string &fileName)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::u8string(fileName.begin(), fileName.end()), error);
    return error ? 0 : size;
}

} // namespace

std::string LayoutRefusal(const LineStarts &starts, bool brelloc)
{
    if (brelloc && StartsInBrellocLayout(starts.first))
        return kAlreadyBrelloc;
    if (starts.second && !StartsWithVarnuDate(*starts.second))
        return kNoDateFirst;
    return "";
}

std::string ConvertUnlessRefused(const std::string &fileName, ProgressGauge &gauge, const std::function<void()> &pump,
                                 const Refusal &refuse, FileSharing sharing)
{
    // The run may load the text twice (a one pass that could not go on): the last answer holds.
    std::string refusal;
    ConvertFile(
        fileName, gauge, pump,
        [&](const LineStarts &starts) {
            refusal = refuse(starts);
            return refusal.empty();
        },
        sharing);
    return refusal;
}

std::string ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar)
{
    try {
        ProgressBar::File file(bar, fileName, FileBytes(fileName));
        BarGauge gauge(file);
        // No events to process between lines: the bar draws from a thread of its own.
        return ConvertUnlessRefused(
            fileName, gauge, [] {},
            [force](const LineStarts &starts) { return force ? std::string() : LayoutRefusal(starts); });
    } catch (...) {
        return ErrorBoxText(CurrentExceptionMessage());
    }
}
