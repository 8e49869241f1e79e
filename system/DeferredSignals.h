#pragma once

// While one lives, anywhere in the process, an interrupt, a termination request or a hang-up
// (SIGINT, SIGTERM, SIGHUP) is held back: a file overwritten in place is never left half old
// and half new by them. When the last one ends, the handlers that were set before are set
// again and each signal held back is raised, to take the effect it would have had.
class DeferredSignals
{
public:
    DeferredSignals();
    ~DeferredSignals();
    DeferredSignals(const DeferredSignals &) = delete;
    DeferredSignals &operator=(const DeferredSignals &) = delete;
};
