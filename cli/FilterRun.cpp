#include "FilterRun.h"

#include "BarGauge.h"
#include "ConvertFile.h"
#include "ErrorBoxText.h"
#include "FileRun.h"
#include "Exception.h"
#include "InterruptCleanup.h"
#include "ProgressBar.h"
#include "StandardStreams.h"
#include "TempFolder.h"

#include <filesystem>

namespace {

// The quoted name, built by appending: GCC 12 at -O3 takes "\"" + a string for an
// overlapping copy.
std::string Quoted(const std::string &name)
{
    std::string quoted(1, '"');
    quoted += name;
    quoted += '"';
    return quoted;
}

// The temporary file means nothing to the user: a message names the input instead.
std::string NameTheInput(std::string message, const std::string &path)
{
    const std::string file = Quoted(AbsolutePath(path));
    const std::string input = Quoted(kStandardInputName);
    for (std::size_t at; (at = message.find(file)) != std::string::npos;)
        message.replace(at, file.size(), input);
    return message;
}

} // namespace

std::string ConvertStandardInput(ProgressBar &bar, bool force)
{
    std::string path;
    std::string refusal;
    try {
        const TempFolder folder;
        path = folder.Path() + "/input.csv";
        const InterruptCleanup cleanup(path, folder.Path());
        ProgressBar::File file(bar, kStandardInputName, 0);
        CopyStandardInputTo(path, [&file](std::size_t bytes) {
            file.SetReadBytes(bytes);
            StopIfInterrupted();
        });
        std::error_code error;
        const auto size = std::filesystem::file_size(std::u8string(path.begin(), path.end()), error);
        file.SetTotalBytes(error ? 0 : size);
        BarGauge gauge(file);
        // The input is left whole, whatever its first line: only a text that is no varnu text is refused.
        const bool converted = ConvertFile(path, gauge, StopIfInterrupted, [&](const LineStarts &starts) {
            refusal = force ? "" : LayoutRefusal(starts, false);
            return refusal.empty();
        });
        if (converted)
            CopyFileToStandardOutput(path);
    } catch (...) {
        return NameTheInput(ErrorBoxText(CurrentExceptionMessage()), path);
    }
    return refusal.empty() ? "" : std::string(kStandardInputName) + ": " + refusal;
}
