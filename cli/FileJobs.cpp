#include "FileJobs.h"

#include "Threads.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

void RunJobs(std::size_t count, unsigned jobs, const std::function<std::string(std::size_t)> &run,
             const std::function<void(std::size_t, const std::string &)> &report)
{
    std::mutex mutex;
    std::size_t next = 0;
    std::size_t nextToReport = 0;
    std::vector<std::optional<std::string>> results(count);

    const auto work = [&] {
        for (;;) {
            std::size_t index;
            {
                const std::lock_guard lock(mutex);
                if (next == count)
                    return;
                index = next++;
            }
            std::string result = run(index);
            const std::lock_guard lock(mutex);
            results[index] = std::move(result);
            // Whoever completes the earliest one not yet reported reports what is ready.
            for (; nextToReport < count && results[nextToReport]; ++nextToReport) {
                report(nextToReport, *results[nextToReport]);
                results[nextToReport].reset();
            }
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
