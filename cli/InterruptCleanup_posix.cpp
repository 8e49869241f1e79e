#include "InterruptCleanup.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Copied before the handlers are set: a handler may only use what needs no allocation.
char g_file[PATH_MAX];
char g_folder[PATH_MAX];
struct sigaction g_previous[std::size(kSignals)];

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
    struct sigaction action
    {};
    action.sa_handler = RemoveAndEnd;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

InterruptCleanup::~InterruptCleanup()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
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
