/*
 * Holds back the ending signals for the whole process through a count of live objects, guarded by
 * a mutex. The first object installs Hold, which only records what arrives; the last puts the old
 * handlers back and then raises what was recorded.
 */
#include "DeferredSignals.h"

#include "EndingSignals.h"

#include <csignal>
#include <mutex>

namespace {

std::mutex g_mutex;
int g_holders = 0;
struct sigaction g_previous[_NSIG];
bool g_caught[_NSIG];
volatile std::sig_atomic_t g_held[_NSIG];
volatile std::sig_atomic_t g_arrived = 0;

// Does no more than set flags, as little else is allowed in a signal handler. Repeats of one
// signal merge into a single flag.
extern "C" void Hold(int signal)
{
    if (signal > 0 && signal < _NSIG)
        g_held[signal] = 1;
    g_arrived = 1;
}

} // namespace

DeferredSignals::DeferredSignals()
{
    const std::span<const int> held = CatchableEndingSignals();
    const std::lock_guard lock(g_mutex);
    if (g_holders++ > 0)
        return;
    g_arrived = 0;
    struct sigaction action
    {};
    action.sa_handler = Hold;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (const int signal : held)
        ::sigaddset(&action.sa_mask, signal);
    for (const int signal : held) {
        // Cleared before Hold is installed: done afterwards, it could wipe out a signal that had
        // just arrived.
        g_held[signal] = 0;
        g_caught[signal] = false;
        struct sigaction now
        {};
        // An ignored signal stays ignored: it would end nothing.
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        // Stays false if the installation fails, so the destructor neither restores nor raises
        // this signal.
        g_caught[signal] = ::sigaction(signal, &action, &g_previous[signal]) == 0;
    }
}

DeferredSignals::~DeferredSignals()
{
    const std::span<const int> held = CatchableEndingSignals();
    const std::lock_guard lock(g_mutex);
    if (--g_holders > 0)
        return;
    for (const int signal : held)
        if (g_caught[signal])
            ::sigaction(signal, &g_previous[signal], nullptr);
    // Raised once the previous handlers are back: a program's own handler (the command
    // line's clean-up) runs as it would have.
    for (const int signal : held) {
        if (g_caught[signal] && g_held[signal] != 0) {
            g_held[signal] = 0;
            ::raise(signal);
        }
        g_caught[signal] = false;
    }
    g_arrived = 0;
}

bool DeferredSignals::Arrived()
{
    return g_arrived != 0;
}
