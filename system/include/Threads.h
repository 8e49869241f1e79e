#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Starts up to count threads, each running a copy of f, added to threads; returns how many the
// system gave, maybe none: f is to take work for as long as there is some, so that those there
// are do the share of those missing.
template <class F>
std::size_t StartThreads(std::vector<std::thread> &threads, std::size_t count, const F &f)
{
    // Room first: a thread once started must not be lost to a failed allocation unjoined.
    threads.reserve(threads.size() + count);
    std::size_t started = 0;
    for (; started < count; ++started) {
        std::thread thread;
        if (!TryStartThread(thread, f))
            break;
        threads.push_back(std::move(thread));
    }
    return started;
}

// Lets holds go on a thread of their own: freeing what they hold (a replaced file's pages, a
// big block of memory) takes longer than a window may go without answering. Where the system
// gives no thread, they are let go here, with the thread's work.
template <class Holds>
void ReleaseInBackground(Holds holds)
{
    std::thread releasing;
    if (TryStartThread(releasing, [held = std::move(holds)] {}))
        releasing.detach();
}
