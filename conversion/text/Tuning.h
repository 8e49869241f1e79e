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

// Bytes read or written between two calls of idle when a whole text is loaded or saved, and
// UTF-16 bytes read at a time into the text that is rewritten in memory.
inline constexpr std::size_t kWholePieceBytes = std::size_t(1) << 20;

// Units of a text in memory whose breaks are counted or mended between two calls of idle:
// a few milliseconds of work.
inline constexpr std::size_t kBreakPieceUnits = std::size_t(1) << 20;
