#pragma once

#include <cstdint>

// The progress gauge as a run drives it: a range from 0 to a maximum and a position.
class ProgressGauge
{
public:
    virtual ~ProgressGauge() = default;

    virtual int Progress() const = 0;
    // Clamped into the range.
    virtual void SetProgress(int value) = 0;
    // Throws "Value must be between 1 and 2147483647" for a maximum below the minimum.
    virtual void SetMaxValue(int value) = 0;

    // A gauge that follows the bytes of the file read rather than its lines: a run then
    // needs no line count before its first step, and reads the file once where it can.
    // Such a run calls SetBytesDone instead of the above; a run that cannot go that way
    // steps the lines as for any gauge.
    virtual bool FollowsBytes() const { return false; }
    virtual void SetBytesDone(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
};
