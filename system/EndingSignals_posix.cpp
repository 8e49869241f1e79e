#include "EndingSignals.h"

#include <csignal>

namespace {

// Filled in on first use: the real-time signals' numbers are known at run time.
struct Ending
{
    int signals[_NSIG] = {};
    int count = 0;

    Ending()
    {
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2, SIGVTALRM,
                                 SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR, SIGSTKFLT})
            signals[count++] = signal;
        for (int signal = SIGRTMIN; signal <= SIGRTMAX && count < _NSIG; ++signal)
            signals[count++] = signal;
    }
};

} // namespace

std::span<const int> CatchableEndingSignals()
{
    static const Ending ending;
    return {ending.signals, static_cast<std::size_t>(ending.count)};
}
