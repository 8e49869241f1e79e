#include "LineBreaks.h"

#include "BackgroundWork.h"
#include "ByteScan.h"
#include "FirstFailure.h"
#include "Tuning.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

template <class Unit>
void CountPiece(const Unit *begin, const Unit *end, BreakCounts &counts)
{
    const Unit *p = begin;
    if constexpr (sizeof(Unit) == 1 && kByteScans)
        p = CountBreakBlocks(begin, end, counts);
    for (; p != end; ++p) {
        counts.nul |= *p == Unit(0);
        counts.beyondAscii |= static_cast<std::uint32_t>(*p) > 0x7F;
        counts.crs += *p == Unit('\r');
        counts.lfs += *p == Unit('\n');
        counts.pairs += *p == Unit('\r') && p + 1 != end && p[1] == Unit('\n');
    }
}

template <class Unit>
void CountPieces(const Unit *units, std::size_t from, std::size_t length, BreakCounts &counts,
                 const Pump &pump)
{
    while (from < length) {
        const std::size_t to = std::min(length, from + kBreakPieceUnits);
        CountPiece(units + from, units + to, counts);
        from = to;
        if (from < length && !pump.IsNone())
            pump();
    }
}

// A pair split by a border between pieces counts once.
template <class Unit>
bool PairAcross(const Unit *units, std::size_t length, std::size_t border)
{
    return border > 0 && border < length && units[border - 1] == Unit('\r') && units[border] == Unit('\n');
}

// The units [from, to) of text, a piece at a time; pairs split by a border between pieces
// count once. Stores the last unit in last. Stops at a unit that needs UTF-16.
void CountFilePieces(const FileText &text, std::size_t from, std::size_t to, std::size_t pieceBytes,
                     BreakCounts &counts, char &last, const Pump &pump)
{
    RawBuffer<char> piece;
    piece.resize(text.RoomFor(std::min(pieceBytes, to - from)));
    char previous = '\0';
    while (from < to) {
        const std::size_t length = std::min(pieceBytes, to - from);
        if (!text.Read(from, length, piece.data())) {
            counts.needsUtf16 = true;
            return;
        }
        counts.pairs += previous == '\r' && piece[0] == '\n';
        CountPiece(piece.data(), piece.data() + length, counts);
        previous = piece[length - 1];
        from += length;
        if (from < to && !pump.IsNone())
            pump();
    }
    last = previous;
}

// Runs count(first half) here and count(second half) on a thread of its own, calling pump
// while it waits for the other half, and adds the two. Where the system gives no thread,
// half becomes length and the whole is counted here.
template <class Count>
void CountInHalves(std::size_t &half, std::size_t length, Count count, BreakCounts &counts,
                   const Pump &pump)
{
    BreakCounts second;
    std::optional<BackgroundWork> helper;
    if (half < length) {
        helper.emplace([&] { count(half, length, second, Pump::None()); });
        if (!helper->Started())
            half = length;
    }
    // The helper reads what this frame holds: it must end first, whatever happens here.
    FirstFailure failure;
    failure.Run([&] { count(std::size_t(0), half, counts, pump); });
    // Waiting for the other half is no reason to stop answering.
    if (half < length)
        failure.Run([&] { helper->Wait(failure ? Pump::None() : pump); });
    failure.Throw();
    // A pair split between the halves, and how the text ends, are the caller's to tell.
    counts.Add(second);
}

// Where a text counted in pieces is cut in two halves, or length where it is too short to
// be worth a thread.
std::size_t HalfOf(std::size_t length, std::size_t piece)
{
    return length / 2 >= 2 * piece ? length / 2 / piece * piece : length;
}

} // namespace

BreakCounts CountPieceBreaks(const char *units, std::size_t length)
{
    BreakCounts counts;
    CountPiece(units, units + length, counts);
    counts.endsWithBreak = length > 0 && (units[length - 1] == '\r' || units[length - 1] == '\n');
    return counts;
}

BreakCounts CountBreaks(const FileText &text, const Pump &pump, std::size_t pieceBytes)
{
    BreakCounts counts;
    const std::size_t length = text.Length();
    if (length == 0)
        return counts;
    std::size_t half = HalfOf(length, pieceBytes);
    char lastOfFirst = '\0', lastOfSecond = '\0';
    CountInHalves(
        half, length,
        [&](std::size_t from, std::size_t to, BreakCounts &into, const Pump &halfPump) {
            CountFilePieces(text, from, to, pieceBytes, into, from == 0 ? lastOfFirst : lastOfSecond, halfPump);
        },
        counts, pump);
    if (counts.needsUtf16)
        return counts;
    if (half < length) {
        char border[4];
        if (!text.Read(half - 1, 2, border)) {
            counts.needsUtf16 = true;
            return counts;
        }
        counts.pairs += border[0] == '\r' && border[1] == '\n';
    }
    const char last = half < length ? lastOfSecond : lastOfFirst;
    counts.endsWithBreak = last == '\r' || last == '\n';
    return counts;
}

template <class Unit>
BreakCounts CountBreaks(const Unit *units, std::size_t length, const Pump &pump)
{
    BreakCounts counts;
    std::size_t half = HalfOf(length, kBreakPieceUnits);
    CountInHalves(
        half, length,
        [&](std::size_t from, std::size_t to, BreakCounts &into, const Pump &halfPump) {
            CountPieces(units, from, to, into, halfPump);
        },
        counts, pump);
    for (std::size_t border = kBreakPieceUnits; border < length; border += kBreakPieceUnits)
        counts.pairs += PairAcross(units, length, border);
    counts.endsWithBreak = length > 0 && (units[length - 1] == Unit('\r') || units[length - 1] == Unit('\n'));
    return counts;
}

template <class Unit>
void NormaliseBreaks(RawBuffer<Unit> &text, std::size_t &start, const BreakCounts &counts)
{
    if (counts.Normalised())
        return;
    const Unit *const begin = text.data() + start;
    const Unit *const end = text.data() + text.size();
    const std::size_t lone = counts.LoneBreaks();
    const std::size_t length = static_cast<std::size_t>(end - begin) + lone;
    const std::size_t gap = GapFor(length);
    RawBuffer<Unit> normal;
    normal.resize(gap + length);
    Unit *out = normal.data() + gap;
    for (const Unit *p = begin; p != end; ++p) {
        const Unit unit = *p;
        if (unit == Unit('\r')) {
            *out++ = Unit('\r');
            *out++ = Unit('\n');
            if (p + 1 != end && p[1] == Unit('\n'))
                ++p;
        } else if (unit == Unit('\n')) {
            *out++ = Unit('\r');
            *out++ = Unit('\n');
        } else {
            *out++ = unit;
        }
    }
    text = std::move(normal);
    start = gap;
}

template BreakCounts CountBreaks(const char *, std::size_t, const Pump &);
template BreakCounts CountBreaks(const char16_t *, std::size_t, const Pump &);
template void NormaliseBreaks(RawBuffer<char> &, std::size_t &, const BreakCounts &);
template void NormaliseBreaks(RawBuffer<char16_t> &, std::size_t &, const BreakCounts &);
