#pragma once

#include <cstddef>

// The memo's capacity: the most characters a run's text may have once every break is CR LF,
// as many as a Windows memo control holds.
inline constexpr std::size_t kMemoCapacity = 0x7FFFFFFF;

// The capacity rule, for every road and every check along it: a text of length units
// whose loneBreaks lone CRs and LFs each take one unit more as CR LF goes past capacity.
// Such a text, or one for which memory cannot be had, is refused with "Text exceeds memo
// capacity" before anything is written. A check made before the breaks are counted gives a
// length the text cannot be shorter than, and no lone breaks.
// Lone breaks counted part way through a text may wrap below zero for a moment (a pair at a
// piece's end is counted before its LF): the sum wraps back, in size_t, to the right length.
inline bool ExceedsCapacity(std::size_t length, std::size_t loneBreaks, std::size_t capacity)
{
    return length + loneBreaks > capacity;
}
