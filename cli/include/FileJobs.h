#pragma once

#include "SaveBatch.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

// A file's run: the line its report gets; or a save written but not yet committed, whose
// failure, if any, gives the line once it is committed with others (see SaveBatching).
struct JobResult
{
    JobResult(std::string reportLine = {}) : line(std::move(reportLine)) {}
    std::string line;
    std::unique_ptr<SafeFileWriter> save;
    std::uint64_t bytes = 0;
};

// Where runs hand over their saves: they wait until `files` of them or `bytes` of new content
// are waiting, or no run is left, and are then committed together by batch, the failures
// told by failureLine. One batch is committed at a time: a full one waits for the one before.
struct SaveBatching
{
    SaveBatch *batch = nullptr;
    std::size_t files = 0;
    std::uint64_t bytes = 0;
    std::function<std::string(std::exception_ptr failure)> failureLine;
};

// Runs run(0) to run(count - 1) on up to `jobs` threads, each taking the next index when it
// is free, and hands each result to report in index order: report(i) comes once every
// index before i has been reported, so the lines it prints follow the order of the
// arguments whatever order the runs end in. report is never called by two threads at once.
// A result with a save is reported once batching committed it; another run may go on
// meanwhile.
void RunJobs(std::size_t count, unsigned jobs, const std::function<JobResult(std::size_t)> &run,
             const std::function<void(std::size_t, const std::string &)> &report,
             const SaveBatching &batching = {});
