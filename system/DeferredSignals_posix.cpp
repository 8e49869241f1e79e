#include "DeferredSignals.h"

#include <csignal>
#include <mutex>

namespace {

// Every signal whose default action ends the program and that a handler may catch and
// resume from. Filled in on first use: the real-time signals' numbers are known at run time.
struct Held
{
    int signals[_NSIG] = {};
    int count = 0;

    Held()
    {
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGVTALRM,
                                 SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT})
            signals[count++] = signal;
        for (int signal = SIGRTMIN; signal <= SIGRTMAX && count < _NSIG; ++signal)
            signals[count++] = signal;
    }
};

const Held &HeldSignals()
{
    static const Held held;
    return held;
}

std::mutex g_mutex;
int g_holders = 0;
struct sigaction g_previous[_NSIG];
bool g_caught[_NSIG];
volatile std::sig_atomic_t g_held[_NSIG];
volatile std::sig_atomic_t g_arrived = 0;

extern "C" void Hold(int signal)
{
    if (signal > 0 && signal < _NSIG)
        g_held[signal] = 1;
    g_arrived = 1;
}

} // namespace

DeferredSignals::DeferredSignals()
{
    const Held &held = HeldSignals();
    const std::lock_guard lock(g_mutex);
    if (g_holders++ > 0)
        return;
    g_arrived = 0;
    struct sigaction action
    {};
    action.sa_handler = Hold;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (int i = 0; i < held.count; ++i)
        ::sigaddset(&action.sa_mask, held.signals[i]);
    for (int i = 0; i < held.count; ++i) {
        const int signal = held.signals[i];
        g_held[signal] = 0;
        g_caught[signal] = false;
        struct sigaction now
        {};
        // An ignored signal stays ignored: it would end nothing.
        if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
            continue;
        g_caught[signal] = ::sigaction(signal, &action, &g_previous[signal]) == 0;
    }
}

DeferredSignals::~DeferredSignals()
{
    const Held &held = HeldSignals();
    const std::lock_guard lock(g_mutex);
    if (--g_holders > 0)
        return;
    for (int i = 0; i < held.count; ++i)
        if (g_caught[held.signals[i]])
            ::sigaction(held.signals[i], &g_previous[held.signals[i]], nullptr);
    // Raised once the previous handlers are back: a program's own handler (the command
    // line's clean-up) runs as it would have.
    for (int i = 0; i < held.count; ++i) {
        const int signal = held.signals[i];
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
