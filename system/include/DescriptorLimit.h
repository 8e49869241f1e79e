#pragma once

// Raises the soft limit of open descriptors (RLIMIT_NOFILE) to what a folder run can use, as
// far as the hard limit allows; leaves a higher one as it is. Under the usual soft limit of
// 1024 a batch of saves, each holding a few descriptors, would stay small and be flushed
// more often. Only for a program that hands no descriptor to select().
void RaiseDescriptorLimit();
