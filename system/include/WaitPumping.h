#pragma once

#include "Pump.h"
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// Waits on changed, lock held, until ready() is true, calling pump every few milliseconds
// meanwhile with the lock released, so that a window goes on answering. Without pump it simply
// waits. What pump throws goes through to the caller.
template <class Ready>
void WaitPumping(std::condition_variable &changed, std::unique_lock<std::mutex> &lock, Ready ready,
                 const Pump &pump)
{
    if (pump.IsNone()) {
        changed.wait(lock, ready);
        return;
    }
    while (!changed.wait_for(lock, std::chrono::milliseconds(2), ready)) {
        lock.unlock();
        pump();
        lock.lock();
    }
}
