#pragma once

// The number of processors this process may run on; at least 1.
unsigned ProcessorCount();

// A run of a file holds the file, its pinned identity, its folder, the file opened for the
// save, the new file and the folder again to flush it: up to this many descriptors; the rest
// of the program's own are fewer than kDescriptorsOfTheProgram.
constexpr unsigned kDescriptorsPerRun = 8;
constexpr unsigned kDescriptorsOfTheProgram = 16;

// The most files that may be converted at once with the descriptors this process may open
// (RLIMIT_NOFILE), each run needing a few of its own, up to wanted; at least 1.
unsigned JobsTheDescriptorsAllow(unsigned wanted);
