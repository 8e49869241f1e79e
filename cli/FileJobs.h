#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Runs run(0) to run(count - 1) on up to `jobs` threads, each taking the next index when it
// is free, and hands each result to report in index order: report(i) comes once every
// index before i has been reported, so the lines it prints follow the order of the
// arguments whatever order the runs end in. report is never called by two threads at once.
void RunJobs(std::size_t count, unsigned jobs, const std::function<std::string(std::size_t)> &run,
             const std::function<void(std::size_t, const std::string &)> &report);
