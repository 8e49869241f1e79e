#include "FileJobs.h"

#include "Threads.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

void RunJobs(std::size_t count, unsigned jobs, const std::function<JobResult(std::size_t)> &run,
             const std::function<void(std::size_t, const std::string &)> &report, const SaveBatching &batching)
{
    std::mutex mutex;
    std::size_t next = 0;
    std::size_t nextToReport = 0;
    std::size_t running = 0;
    std::vector<std::optional<std::string>> results(count);
    // The saves waiting to be committed together, with the indexes of their runs.
    std::vector<std::size_t> waiting;
    std::vector<std::unique_ptr<SafeFileWriter>> saves;
    std::uint64_t waitingBytes = 0;
    // One batch is committed at a time: the saves held at once stay within what
    // SaveBatch::MostWaiting counts, however long a flush takes.
    std::condition_variable committed;
    bool committing = false;

    // Whoever completes the earliest one not yet reported reports what is ready.
    const auto reportReady = [&] {
        for (; nextToReport < count && results[nextToReport]; ++nextToReport) {
            report(nextToReport, *results[nextToReport]);
            results[nextToReport].reset();
        }
    };
    const auto full = [&] { return saves.size() >= batching.files || waitingBytes >= batching.bytes; };
    // The waiting saves committed, in the order of the arguments, with the lock let go
    // meanwhile: the other runs go on. While another batch is committed this run waits
    // instead of taking another file; then its batch may have been committed by another.
    const auto commit = [&](std::unique_lock<std::mutex> &lock, bool onlyFull) {
        committed.wait(lock, [&] { return !committing; });
        if (saves.empty() || (onlyFull && !full()))
            return;
        committing = true;
        std::vector<std::size_t> indexes = std::exchange(waiting, {});
        std::vector<std::unique_ptr<SafeFileWriter>> handed = std::exchange(saves, {});
        waitingBytes = 0;
        lock.unlock();
        std::vector<std::size_t> order(indexes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return indexes[a] < indexes[b]; });
        std::vector<std::unique_ptr<SafeFileWriter>> batch;
        std::vector<std::size_t> sorted;
        for (const std::size_t i : order) {
            batch.push_back(std::move(handed[i]));
            sorted.push_back(indexes[i]);
        }
        indexes = std::move(sorted);
        const std::vector<std::exception_ptr> failures = batching.batch->Commit(std::move(batch));
        std::vector<std::string> lines(failures.size());
        for (std::size_t i = 0; i < failures.size(); ++i)
            if (failures[i])
                lines[i] = batching.failureLine(failures[i]);
        lock.lock();
        for (std::size_t i = 0; i < indexes.size(); ++i)
            results[indexes[i]] = std::move(lines[i]);
        committing = false;
        committed.notify_all();
    };

    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            if (next == count) {
                // The last run to end commits what still waits.
                if (running == 0 && !saves.empty()) {
                    commit(lock, false);
                    reportReady();
                }
                return;
            }
            const std::size_t index = next++;
            ++running;
            lock.unlock();
            JobResult result = run(index);
            lock.lock();
            --running;
            if (result.save && batching.batch) {
                waiting.push_back(index);
                saves.push_back(std::move(result.save));
                waitingBytes += result.bytes;
                if (full())
                    commit(lock, true);
            } else {
                results[index] = std::move(result.line);
            }
            reportReady();
        }
    };

    const std::size_t threads = std::min<std::size_t>(std::max(jobs, 1u), count);
    std::vector<std::thread> helpers;
    // The calling thread is one of them. Where fewer are to be had, the ones there are take
    // all the files.
    StartThreads(helpers, threads > 0 ? threads - 1 : 0, work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
}
