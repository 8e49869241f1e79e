#pragma once

#include "FirstFailure.h"
#include "Pump.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Work on a thread of its own, whose failure is kept to be thrown where it is waited for.
// Where the system gives no thread, nothing runs and Started() says so: the caller does the
// work itself.
class BackgroundWork
{
public:
    explicit BackgroundWork(std::function<void()> work);
    // Waits for the work: it uses what the caller's frame holds.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    bool Started() const { return thread_.joinable(); }

    // Waits for the work to end, calling pump every few milliseconds meanwhile, then throws
    // what the work threw. Should pump throw, the wait goes on without it, and pump's
    // failure is thrown instead.
    void Wait(const Pump &pump = Pump::None());

private:
    std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    FirstFailure failure_;
    std::thread thread_;
};
