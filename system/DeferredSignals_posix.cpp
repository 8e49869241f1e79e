#include "DeferredSignals.h"

#include <csignal>
#include <iterator>
#include <mutex>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::mutex g_mutex;
int g_holders = 0;
struct sigaction g_previous[std::size(kSignals)];
volatile std::sig_atomic_t g_held[std::size(kSignals)];

extern "C" void Hold(int signal)
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal)
            g_held[i] = 1;
}

} // namespace

DeferredSignals::DeferredSignals()
{
    const std::lock_guard lock(g_mutex);
    if (g_holders++ > 0)
        return;
    struct sigaction action
    {};
    action.sa_handler = Hold;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        g_held[i] = 0;
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

DeferredSignals::~DeferredSignals()
{
    const std::lock_guard lock(g_mutex);
    if (--g_holders > 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    // Raised once the previous handlers are back: an ignored signal stays ignored, a
    // program's own handler (the command line's clean-up) runs as it would have.
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (g_held[i] != 0) {
            g_held[i] = 0;
            ::raise(kSignals[i]);
        }
}
