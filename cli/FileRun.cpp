#include "FileRun.h"

#include "BarGauge.h"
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

std::string ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar)
{
    std::string refusal;
    try {
        ProgressBar::File file(bar, fileName, FileBytes(fileName));
        BarGauge gauge(file);
        // No events to process between lines: the bar draws from a thread of its own.
        ConvertFile(
            fileName, gauge, [] {},
            [&](const LineStarts &starts) {
                refusal = force ? "" : LayoutRefusal(starts);
                return refusal.empty();
            });
    } catch (...) {
        return ErrorBoxText(CurrentExceptionMessage());
    }
    return refusal;
}
