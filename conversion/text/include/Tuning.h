#pragma once

#include <cstddef>

// The sizes of the pieces a run works in, set in one place: each is a trade between calling
// the window's pump often enough and keeping a piece in the processor's cache.

// Bytes of a file's text read at a time for the rewrite.
inline constexpr std::size_t kReadPieceBytes = std::size_t(256) << 10;

// Bytes of rewritten lines handed on at a time: small enough that a piece is still in the
// processor's cache when it is written out.
inline constexpr std::size_t kRewritePieceBytes = std::size_t(256) << 10;

// Bytes of a file counted at a time: small enough to stay in the processor's cache
// between being read and being counted.
inline constexpr std::size_t kCountPieceBytes = std::size_t(256) << 10;

// Bytes read or written between two calls of pump when a whole text is loaded or saved, and
// UTF-16 bytes read at a time into the text that is rewritten in memory.
inline constexpr std::size_t kWholePieceBytes = std::size_t(1) << 20;

// Units of a text in memory whose breaks are counted or mended between two calls of pump:
// a few milliseconds of work.
inline constexpr std::size_t kBreakPieceUnits = std::size_t(1) << 20;

// Threads that share the rewrite of a text read from its file. Two: each reads its piece,
// rewrites it and writes it out while the other does the same with the next piece, so that
// the copies from and to the system and the rewrite share the processors, and every piece
// stays in the cache of the processor that works on it. The writes go one at a time anyway.
inline constexpr std::size_t kRewriteWorkers = 2;

// Pieces the rewrite workers get ahead of the one whose lines are stepped, at most: enough
// to keep them busy, few enough that a gauge stepped by the lines follows the file.
inline constexpr std::size_t kPiecesAhead = 8;

// Units read at first to find where a line that leaves its piece ends; doubled up to a
// piece for a longer line.
inline constexpr std::size_t kFirstTailUnits = 1024;

// Pieces waiting for the writer's thread at most: enough to keep both threads busy.
inline constexpr std::size_t kPiecesQueued = 3;

// Free room to leave in front of a text of length units, so that the first rewritten lines
// need not move it.
inline std::size_t GapFor(std::size_t length)
{
    return length / 32 + 4096;
}
