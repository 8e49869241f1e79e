#include "BackgroundWork.h"

#include "Threads.h"
#include "WaitPumping.h"

#include <utility>

BackgroundWork::BackgroundWork(std::function<void()> work) : work_(std::move(work))
{
    // No thread to be had: Started() is false, and the caller does the work.
    TryStartThread(thread_, [this] {
        FirstFailure failure;
        failure.Run(work_);
        const std::lock_guard lock(mutex_);
        failure_ = failure;
        done_ = true;
        finished_.notify_one();
    });
}

BackgroundWork::~BackgroundWork()
{
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWork::Wait(const Pump &pump)
{
    if (!thread_.joinable())
        return;
    // The work uses the caller's frame: should pump fail, the wait goes on without it.
    FirstFailure idleFailure;
    Pump guarded = Pump::None();
    if (!pump.IsNone()) {
        guarded = Pump([&] {
            if (!idleFailure)
                idleFailure.Run(pump);
        });
    }
    {
        std::unique_lock lock(mutex_);
        WaitPumping(
            finished_, lock, [&] { return done_; }, guarded);
    }
    thread_.join();
    idleFailure.Throw();
    failure_.Throw();
}
