#pragma once

// The number of processors this process may run on; at least 1.
unsigned ProcessorCount();

// The most files that may be converted at once with the descriptors this process may open
// (RLIMIT_NOFILE), each run needing a few of its own, up to wanted; at least 1.
unsigned JobsTheDescriptorsAllow(unsigned wanted);
