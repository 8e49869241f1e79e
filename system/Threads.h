#pragma once

#include <system_error>
#include <thread>
#include <utility>

// Starts a thread running f into thread, which holds none yet; returns whether the system gave
// one. A thread only ever speeds a run up or keeps a window answering, so where the system
// gives none (a process at its limit, a machine out of them) the run goes on without it: the
// caller does the work itself.
template <class F>
bool TryStartThread(std::thread &thread, F &&f)
{
    try {
        thread = std::thread(std::forward<F>(f));
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}
