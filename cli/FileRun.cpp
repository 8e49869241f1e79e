#include "FileRun.h"

#include "BarGauge.h"
#include "BrellocLayout.h"
#include "ConvertFile.h"
#include "ErrorBoxText.h"
#include "LineList.h"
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

std::string ConvertOneFile(const std::string &fileName, bool force, ProgressBar &bar)
{
    try {
        if (!force && FileStartsInBrellocLayout(fileName))
            return kAlreadyBrelloc;
        ProgressBar::File file(bar, fileName, FileBytes(fileName));
        BarGauge gauge(file);
        LineList lines;
        // No events to process between lines: the bar draws from a thread of its own.
        ConvertFile(fileName, lines, gauge, [] {});
    } catch (...) {
        return ErrorBoxText(CurrentExceptionMessage());
    }
    return "";
}
