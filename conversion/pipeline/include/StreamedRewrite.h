#pragma once

#include "FileText.h"
#include "PieceRewriter.h"
#include "Pump.h"
#include "RawBuffer.h"
#include "RewriteWorkers.h"
#include "RunShape.h"
#include "Tuning.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

// Walks a single-byte text whose every break is CR LF and hands on the rewrite of each line
// after the first, followed by CR LF, in pieces: emit(std::string_view) whenever a piece is
// full and once at the end, step() once for each line. That is the text a run leaves: each
// line's rewrite in the line above, and the last line gone.
template <class Emit, class Step>
void RewriteLinesAbove(std::string_view text, Emit &&emit, Step &&step)
{
    const char *const first = FirstRewrittenLine(text.data(), text.size());
    if (!first)
        return;
    PieceRewriter<Emit, Step> rewriter(emit, step);
    rewriter.Lines(first, text.data() + text.size());
    rewriter.Finish();
}

// The same for a text read from its file pieceBytes units at a time, by workers of their
// own (see RewriteFromFile), whatever its breaks (CR LF, lone CR, lone LF, each written as
// CR LF): emit is called on them, in order and one call at a time, step on the calling
// thread, and pump there while it waits for them, and counted, where given, with each
// piece's counts. Throws "Stream read error" when the file no longer holds the text; what
// was emitted until then is not the whole rewrite.
template <class Emit, class Step>
void RewriteLinesAbove(const FileText &text, Emit &&emit, Step &&step, std::size_t pieceBytes = kReadPieceBytes,
                       const Pump &pump = Pump::None(), std::size_t workers = kRewriteWorkers,
                       const PieceCounted &counted = {})
{
    RewriteFromFile(
        text, pieceBytes, workers,
        [&](RawBuffer<char> &piece) {
            if constexpr (std::is_invocable_v<Emit &, RawBuffer<char> &>)
                emit(piece);
            else
                emit(std::string_view(piece.data(), piece.size()));
        },
        [&](std::size_t lines) {
            for (; lines > 0; --lines)
                step();
        },
        pump, counted);
}
