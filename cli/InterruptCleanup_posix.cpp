#include "InterruptCleanup.h"

#include "EndingSignals.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

// Copied before the handlers are set: a handler may only use what needs no allocation.
char g_file[PATH_MAX];
char g_folder[PATH_MAX];
struct sigaction g_previous[_NSIG];
bool g_caught[_NSIG];

extern "C" void RemoveAndEnd(int signal)
{
    ::unlink(g_file);
    ::rmdir(g_folder);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void Copy(char (&target)[PATH_MAX], const std::string &path)
{
    const std::size_t length = path.size() < PATH_MAX ? path.size() : 0;
    std::memcpy(target, path.data(), length);
    target[length] = '\0';
}

} // namespace

InterruptCleanup::InterruptCleanup(const std::string &file, const std::string &folder)
{
    Copy(g_file, file);
    Copy(g_folder, folder);
    const std::span<const int> ending = CatchableEndingSignals();
    struct sigaction action
    {};
    action.sa_handler = RemoveAndEnd;
    // One removal at a time: a second signal waits until the first has ended the program.
    ::sigemptyset(&action.sa_mask);
    for (const int signal : ending)
        ::sigaddset(&action.sa_mask, signal);
    for (const int signal : ending) {
        struct sigaction now
        {};
        // An ignored signal (a closed pipe, the file size limit, or one the parent had
        // ignored) stays ignored: it would end nothing.
        g_caught[signal] = ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN
                           && ::sigaction(signal, &action, &g_previous[signal]) == 0;
    }
}

InterruptCleanup::~InterruptCleanup()
{
    for (const int signal : CatchableEndingSignals())
        if (std::exchange(g_caught[signal], false))
            ::sigaction(signal, &g_previous[signal], nullptr);
}

bool InterruptArrived()
{
    return false;
}

void StopIfInterrupted()
{}

int InterruptedStatus()
{
    return 128 + SIGINT;
}
