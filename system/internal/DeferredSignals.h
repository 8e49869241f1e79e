#pragma once

// While one lives, anywhere in the process, every catchable signal whose default action
// ends the program (CatchableEndingSignals) is held back: a file overwritten in place is
// never left half old and half new by them, and a file named for the run is removed before
// they end it. When the last one ends, the dispositions that were set before are set again
// and each signal held back is raised, to take the effect it would have had. A signal the
// process ignores stays ignored and is not held.
class DeferredSignals
{
public:
    DeferredSignals();
    ~DeferredSignals();
    DeferredSignals(const DeferredSignals &) = delete;
    DeferredSignals &operator=(const DeferredSignals &) = delete;

    // Whether a signal has been held back since the first of the holders that live now
    // began: work that holds them for long stops early on it, so that the signal is not
    // kept waiting.
    static bool Arrived();
};
