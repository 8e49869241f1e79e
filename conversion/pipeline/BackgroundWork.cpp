/*
 * Starts work on its own thread at construction and lets the owner wait for it later, calling idle
 * about every two milliseconds meanwhile. The thread leaves its result in failure_ and done_ under
 * mutex_, and Wait joins it before rethrowing.
 */
#include "BackgroundWork.h"

#include <chrono>
#include <system_error>
#include <utility>

BackgroundWork::BackgroundWork(std::function<void()> work)
    : work_(std::move(work))
{
    try {
        thread_ = std::thread([this] {
            std::exception_ptr failure;
            try {
                work_();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex_);
            failure_ = failure;
            done_ = true;
            finished_.notify_one();
        });
    } catch (const std::system_error &) {
        // No thread to be had: Started() is false.
    }
}

BackgroundWork::~BackgroundWork()
{
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWork::Wait(const std::function<void()> &idle)
{
    // Also returns when an earlier Wait has joined the thread; the work is not run here.
    if (!thread_.joinable())
        return;
    std::exception_ptr idleFailure;
    {
        std::unique_lock lock(mutex_);
        while (!finished_.wait_for(lock, std::chrono::milliseconds(2), [&] { return done_; })) {
            // Once idle has thrown it is not called again, but the wait goes on until the work
            // ends.
            if (!idle || idleFailure)
                continue;
            lock.unlock();
            try {
                idle();
            } catch (...) {
                idleFailure = std::current_exception();
            }
            lock.lock();
        }
    }
    thread_.join();
    if (idleFailure)
        std::rethrow_exception(idleFailure);
    if (failure_)
        std::rethrow_exception(failure_);
}
