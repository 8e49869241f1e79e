#pragma once

#include "FileText.h"
#include "LayoutCheck.h"
#include "Pump.h"
#include "RawBuffer.h"
#include "Tuning.h"

#include <cstddef>
#include <functional>

// What a pass over a decoded text finds about its breaks: enough to tell whether every break
// is already CR LF and how many lines the text has, without keeping where they are.
struct BreakCounts
{
    std::size_t crs = 0;
    std::size_t lfs = 0;
    std::size_t pairs = 0;    // CR directly followed by LF
    bool nul = false;         // a U+0000 among the units
    bool beyondAscii = false; // a unit above 0x7F
    bool endsWithBreak = false;
    // A text read from UTF-16 has a unit without a byte of its own in the ANSI code page;
    // the counting stopped there, and the other counts are not the text's.
    bool needsUtf16 = false;

    bool Normalised() const { return crs == pairs && lfs == pairs; }
    // Lone CRs and lone LFs: each takes one unit more once it is CR LF.
    std::size_t LoneBreaks() const { return crs + lfs - 2 * pairs; }
    // The counts of the text that follows this one, whose first unit is no LF of a pair
    // split between the two.
    void Add(const BreakCounts &next)
    {
        crs += next.crs;
        lfs += next.lfs;
        pairs += next.pairs;
        nul |= next.nul;
        beyondAscii |= next.beyondAscii;
        needsUtf16 |= next.needsUtf16;
        endsWithBreak = next.endsWithBreak;
    }
    // The lines once every lone CR and lone LF is a break of its own.
    std::size_t Lines(std::size_t length) const { return crs + lfs - pairs + (length > 0 && !endsWithBreak ? 1 : 0); }
};

// Counts over units[0, length), calling pump between pieces of a big text so that a window
// can go on answering.
template <class Unit>
BreakCounts CountBreaks(const Unit *units, std::size_t length, const Pump &pump = Pump::None());

// The same over one piece of text in memory, here and at once.
BreakCounts CountPieceBreaks(const char *units, std::size_t length);

// The same over a text read from its file pieceBytes units at a time into memory of its
// own. Throws "Stream read error" when the file no longer holds it.
BreakCounts CountBreaks(const FileText &text, const Pump &pump = Pump::None(),
                        std::size_t pieceBytes = kCountPieceBytes);

// Makes every break of text[start, size) CR LF, given its counts; copies only when a lone CR
// or LF is there. The copy gets free room in front, which becomes the new start.
template <class Unit>
void NormaliseBreaks(RawBuffer<Unit> &text, std::size_t &start, const BreakCounts &counts);

// The starts of a text's first two lines (see LineStarts): the second starts after the first
// break, CR LF, a lone LF or a lone CR (a text read from its file keeps the file's own
// breaks); a break that ends the text starts none.
template <class Unit>
LineStarts StartsOf(const Unit *units, std::size_t length);

// The same for a text read from its file a piece at a time. Throws "Stream read error" where
// the file no longer holds it.
LineStarts StartsOf(const FileText &text);
