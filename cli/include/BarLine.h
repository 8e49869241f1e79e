#pragma once

#include <cstdint>
#include <string>

// What the progress bar shows of one file.
struct BarState
{
    int percent = -1; // below 0: not known yet (standard input still being read)
    std::uint64_t bytes = 0;
    double bytesPerSecond = 0;
    std::string name;
};

// The bar's line, at most columns - 1 characters wide, so that the terminal never wraps
// it: percentage, a bar where there is room, bytes, rate and as much of the name's end as
// fits. Texts are UTF-8; a character counts as one column.
std::string BarLine(const BarState &state, int columns);

// "999 B", "12.3 kB", "333.3 MB", "1.2 GB": decimal units, as file managers show sizes.
std::string FormatBytes(double bytes);
