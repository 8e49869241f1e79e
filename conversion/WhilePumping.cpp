/*
 * Runs work on a second thread while the calling thread calls idle about every two milliseconds
 * until the work is done. Without idle, or when no thread can be started, work runs on the calling
 * thread. An exception from either side is rethrown here, after the join.
 */
#include "WhilePumping.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

void RunWhilePumping(const std::function<void()> &work, const std::function<void()> &idle)
{
    if (!idle) {
        work();
        return;
    }
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_one();
        });
    } catch (const std::system_error &) {
        work();
        return;
    }
    std::exception_ptr pumpFailure;
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(2), [&] { return done; })) {
        // idle runs unlocked, so the worker can set done meanwhile.
        lock.unlock();
        try {
            idle();
        } catch (...) {
            // The work uses what the caller holds: it must end before the caller unwinds.
            pumpFailure = std::current_exception();
        }
        lock.lock();
        if (pumpFailure) {
            finished.wait(lock, [&] { return done; });
            break;
        }
    }
    lock.unlock();
    worker.join();
    // When both sides threw, the idle call's exception wins and the work's is dropped.
    if (pumpFailure)
        std::rethrow_exception(pumpFailure);
    if (failure)
        std::rethrow_exception(failure);
}
