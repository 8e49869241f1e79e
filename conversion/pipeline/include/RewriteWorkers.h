#pragma once

#include "Exception.h"
#include "FileText.h"
#include "LineBreaks.h"
#include "Pump.h"
#include "RawBuffer.h"
#include "Tuning.h"

#include <cstddef>
#include <functional>

// "Stream read error" for a unit of a UTF-16 text that has no byte of its own in the ANSI
// code page: such a text is not the one that was counted, or needs another road.
struct UnitWithoutByte : Exception
{
    UnitWithoutByte() : Exception(ReadError()) {}
};

// What the pieces of a text were found to hold, handed on piece by piece: each unit of the
// text is counted in exactly one piece, and a CR LF split by a border between pieces in the
// piece of its CR, so that the counts of all pieces add up to the text's.
using PieceCounted = std::function<void(std::size_t piece, const BreakCounts &counts)>;

// Rewrites each line of text after the first, as RewriteLinesAbove does, in pieces of
// pieceBytes units, each piece read, rewritten and handed on by one of `workers` threads.
// A line belongs to the piece it starts in; one that goes on past the piece's end is read
// on from the file up to its break. A break is CR LF, a lone CR or a lone LF, as the text's
// counts take them.
// - emit is called with each piece's rewritten bytes (maybe in more than one part), in the
//   text's order, one call at a time, on a worker: it must not touch a window. It may swap
//   the buffer it is given for another.
// - lines(n) is called on the calling thread for each piece, in the same order, with the
//   number of lines the piece held: once the piece is handed on, or, where the calling
//   thread does the piece itself, before. One line is held back until the next piece is
//   done, so that the last line's step comes once the whole text is read. pump is called
//   there every few milliseconds while it waits for the workers.
// - The first failure in the text's order is thrown on the calling thread, after lines()
//   was called for every line before it: "Stream read error" when the file no longer holds
//   the text (UnitWithoutByte where a UTF-16 unit has no byte), or what emit threw, or what
//   counted threw. Nothing after it is emitted.
// - counted, where given, is called on the calling thread for each piece in order, after
//   lines(), with what the piece holds; the last piece's counts tell whether the text ends
//   with a break.
// With no workers, for a text of one piece, or where the system gives no thread, the
// calling thread does each piece itself.
void RewriteFromFile(const FileText &text, std::size_t pieceBytes, std::size_t workers,
                     const std::function<void(RawBuffer<char> &)> &emit, const std::function<void(std::size_t)> &lines,
                     const Pump &pump, const PieceCounted &counted = {});
