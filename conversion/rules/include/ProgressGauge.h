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

    // The bytes of the file a run in one pass has read, which it shows instead of lines: such
    // a run counts no lines before its first step. A gauge that shows lines only ignores them.
    virtual void SetBytesDone(std::uint64_t /*done*/, std::uint64_t /*total*/) {}

    // The size of the file a run loaded, told once the load has it, before the run's first
    // step: a gauge that shows bytes shows a run that steps lines as that share of them. A
    // gauge that shows lines only ignores it.
    virtual void SetFileSize(std::uint64_t /*bytes*/) {}
};
