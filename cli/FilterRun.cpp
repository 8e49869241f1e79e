#include "FilterRun.h"

#include "BarGauge.h"
#include "ConvertFile.h"
#include "ErrorBoxText.h"
#include "Exception.h"
#include "InterruptCleanup.h"
#include "LineList.h"
#include "ProgressBar.h"
#include "StandardStreams.h"
#include "TempFolder.h"

#include <filesystem>

namespace {

constexpr const char *kInputName = "standard input";

// The temporary file means nothing to the user: a message names the input instead.
std::string NameTheInput(std::string message, const std::string &path)
{
    const std::string quoted = "\"" + AbsolutePath(path) + "\"";
    for (std::size_t at; (at = message.find(quoted)) != std::string::npos;)
        message.replace(at, quoted.size(), std::string("\"") + kInputName + "\"");
    return message;
}

} // namespace

std::string ConvertStandardInput(ProgressBar &bar)
{
    std::string path;
    try {
        const TempFolder folder;
        path = folder.Path() + "/input.csv";
        const InterruptCleanup cleanup(path, folder.Path());
        ProgressBar::File file(bar, kInputName, 0);
        CopyStandardInputTo(path, [&file](std::size_t bytes) { file.SetReadBytes(bytes); });
        std::error_code error;
        const auto size = std::filesystem::file_size(std::u8string(path.begin(), path.end()), error);
        file.SetTotalBytes(error ? 0 : size);
        BarGauge gauge(file);
        LineList lines;
        ConvertFile(path, lines, gauge, [] {});
        CopyFileToStandardOutput(path);
    } catch (...) {
        return NameTheInput(ErrorBoxText(CurrentExceptionMessage()), path);
    }
    return "";
}
