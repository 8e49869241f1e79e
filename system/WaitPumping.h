#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Waits on changed, lock held, until ready() is true, calling idle every few milliseconds
// meanwhile with the lock released, so that a window goes on answering. Without idle it simply
// waits. What idle throws goes through to the caller.
template <class Ready>
void WaitPumping(std::condition_variable &changed, std::unique_lock<std::mutex> &lock, Ready ready,
                 const std::function<void()> &idle)
{
    if (!idle) {
        changed.wait(lock, ready);
        return;
    }
    while (!changed.wait_for(lock, std::chrono::milliseconds(2), ready)) {
        lock.unlock();
        idle();
        lock.lock();
    }
}
