/*
 * Builds the text of the progress line from a state and the terminal's width: percentage, bar,
 * bytes done, speed and file name. When room is short the bar goes first, then the start of the
 * name, then the whole name, and at last the figures are cut. Widths count UTF-8 characters, not
 * bytes, so that no character is split.
 */
#include "BarLine.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBarWidth = 20;
// Below this width the line drops the bar, keeping the figures and the name.
constexpr int kColumnsForBar = 60;

bool IsContinuation(char byte)
{
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t Columns(const std::string &text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// The last `keep` characters of text, whole characters only.
std::string Tail(const std::string &text, std::size_t keep)
{
    std::size_t start = text.size();
    for (std::size_t kept = 0; start > 0 && kept < keep;) {
        --start;
        // Counts at a character's first byte, so the walk back cannot end inside one.
        if (!IsContinuation(text[start]))
            ++kept;
    }
    return text.substr(start);
}

// The first `keep` characters of text, whole characters only.
std::string Head(const std::string &text, std::size_t keep)
{
    std::size_t end = 0;
    for (std::size_t kept = 0; end < text.size(); ++end) {
        // Stops at the first byte of the character after the last one kept, whose own bytes are
        // then all included.
        if (!IsContinuation(text[end]) && kept++ == keep)
            break;
    }
    return text.substr(0, end);
}

} // namespace

std::string FormatBytes(double bytes)
{
    static constexpr const char *kUnits[] = {"kB", "MB", "GB", "TB"};
    char text[32];
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%.0f B", bytes);
        return text;
    }
    std::size_t unit = 0;
    bytes /= 1000;
    // From 999.95 on, one decimal would round to "1000.0": 999960 bytes become "1.0 MB", not
    // "1000.0 kB". Beyond TB there is no larger unit.
    while (bytes >= 999.95 && unit + 1 < std::size(kUnits)) {
        bytes /= 1000;
        ++unit;
    }
    std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    return text;
}

std::string BarLine(const BarState &state, int columns)
{
    // One column stays free; a width of 1 or less gives an empty line.
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    std::string line;
    if (state.percent < 0) {
        line = "  ?%";
    } else {
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3d%%", std::min(state.percent, 100));
        line = percent;
    }
    if (columns >= kColumnsForBar) {
        // Rounds down: 37 percent fills 7 of the 20 places.
        const int filled = state.percent < 0 ? 0 : std::min(state.percent, 100) * kBarWidth / 100;
        line += " [" + std::string(static_cast<std::size_t>(filled), '#')
                + std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
    }
    line += "  " + FormatBytes(static_cast<double>(state.bytes)) + "  " + FormatBytes(state.bytesPerSecond) + "/s";

    const std::size_t used = Columns(line);
    if (used >= room)
        return Head(line, room);
    const std::size_t left = room - used;
    constexpr std::size_t kGap = 2;
    const std::string ellipsis = "...";
    // A shortened name needs the gap, the dots and at least one character, 6 columns in all.
    if (left < kGap + ellipsis.size() + 1)
        return line;
    const std::size_t forName = left - kGap;
    line += std::string(kGap, ' ');
    if (Columns(state.name) <= forName)
        return line + state.name;
    // The end of the name is kept: with 10 columns left, 8 are for the name, the dots and its last
    // 5 characters.
    return line + ellipsis + Tail(state.name, forName - ellipsis.size());
}
