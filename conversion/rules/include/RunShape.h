#pragma once

#include "ConvertLine.h"

#include <cstddef>
#include <cstring>

// The shape of a run: every line after the first is rewritten into the line above it, in
// order, and the last line, whose text went up, is dropped. So the file a run leaves holds
// the rewrite of each line that follows a break, each ended by CR LF, and the gauge steps
// once for each such line. Every road of a run states its walk through these two.

// Units a line's rewrite with its break may add to the line.
inline constexpr std::size_t kLineAboveGrowth = kConvertLineGrowth + 2;

// Writes the rewrite of line[0, length) and CR LF to out, which has room for length +
// kLineAboveGrowth units; returns how many units that is.
template <class Unit>
std::size_t RewriteLineAbove(const Unit *line, std::size_t length, Unit *out)
{
    std::size_t written = ConvertLineInto(line, length, out);
    out[written++] = Unit('\r');
    out[written++] = Unit('\n');
    return written;
}

// Where the lines a run rewrites start in text[0, length): after its first break. Null for
// a text of one line, which leaves nothing, and for an empty one (whose memory may be none).
inline const char *FirstRewrittenLine(const char *text, std::size_t length)
{
    if (length == 0)
        return nullptr;
    const auto *const firstBreak = static_cast<const char *>(std::memchr(text, '\n', length));
    return firstBreak ? firstBreak + 1 : nullptr;
}
