#include "FilterRun.h"

#include "BarGauge.h"
#include "CliMessages.h"
#include "ErrorBoxText.h"
#include "FileRun.h"
#include "Exception.h"
#include "InterruptCleanup.h"
#include "ProgressBar.h"
#include "StandardStreams.h"
#include "TempFolder.h"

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
        TempFolder folder;
        path = folder.File("input.csv");
        const InterruptCleanup cleanup(path, folder.Path());
        ProgressBar::File file(bar, kStandardInputName);
        const InputCopy input(path, [&](std::size_t bytes) {
            file.SetReadBytes(bytes);
            StopIfInterrupted();
        });
        // The run tells the bar the copy's size once it has loaded it.
        BarGauge gauge(file);
        // The input is left whole, whatever its first line: only a text that is no varnu text is refused.
        refusal = ConvertUnlessRefused(
            path, gauge, Pump(StopIfInterrupted),
            [force](const LineStarts &starts) { return force ? std::string() : LayoutRefusal(starts, false); },
            input.Sharing());
        if (refusal.empty())
            input.CopyToStandardOutput();
    } catch (...) {
        return NameTheInput(ErrorBoxText(CurrentExceptionMessage()), path);
    }
    return refusal;
}
