#pragma once

#include "ConvertLine.h"
#include "RawBuffer.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// Bytes of rewritten lines handed on at a time: small enough that a piece is still in the
// processor's cache when it is written out.
inline constexpr std::size_t kRewritePieceBytes = std::size_t(256) << 10;

// Walks a single-byte text whose every break is CR LF and hands on the rewrite of each line
// after the first, followed by CR LF, in pieces: emit(std::string_view) whenever a piece is
// full and once at the end, step() after each line. That is the text a run leaves: each
// line's rewrite in the line above, and the last line gone.
template <class Emit, class Step>
void RewriteLinesAbove(std::string_view text, Emit &&emit, Step &&step)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    const void *const firstBreak = std::memchr(p, '\n', text.size());
    if (!firstBreak)
        return;
    p = static_cast<const char *>(firstBreak) + 1;
    RawBuffer<char> piece;
    piece.resize(kRewritePieceBytes);
    std::size_t used = 0;
    while (p != end) {
        const auto *const lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        // A break is CR LF, so the line's text ends one before the LF.
        const std::size_t length = static_cast<std::size_t>((lf ? lf - 1 : end) - p);
        const std::size_t need = length + kConvertLineGrowth + 2;
        if (used + need > piece.size()) {
            if (used)
                emit(std::string_view(piece.data(), used));
            used = 0;
            if (need > piece.size())
                piece.resize(need);
        }
        used += ConvertLineInto(p, length, piece.data() + used);
        piece[used++] = '\r';
        piece[used++] = '\n';
        p = lf ? lf + 1 : end;
        step();
    }
    if (used)
        emit(std::string_view(piece.data(), used));
}
