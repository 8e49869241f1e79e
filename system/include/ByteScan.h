#pragma once

#include <cstddef>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The scans every byte of a big file passes through, sixteen bytes at a time where the
// processor has SSE2 (every x86-64 one). Elsewhere kByteScans is false, and the callers'
// loops over single units do all the work; the plain forms below only keep the build whole.

#ifdef __SSE2__
inline constexpr bool kByteScans = true;
#else
inline constexpr bool kByteScans = false;
#endif

// A bit for each of the 16 bytes at p that equals value, the first byte's lowest.
inline unsigned Matches16(const char *p, char value)
{
#ifdef __SSE2__
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(value))));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i)
        mask |= unsigned(p[i] == value) << i;
    return mask;
#endif
}

// Copies the 16 bytes at from to to, and returns Matches16 of them.
inline unsigned CopyMatches16(const char *from, char *to, char value)
{
#ifdef __SSE2__
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to), block);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(value))));
#else
    std::memcpy(to, from, 16);
    return Matches16(from, value);
#endif
}

// Counts over [p, end) sixteen bytes at a time while more than sixteen are left, so that the
// unit after each block can be read; returns where it stopped. Adds to the counts' crs, lfs
// and pairs (CR directly followed by LF), and sets nul and high (a byte above 0x7F) where
// found: the caller's own counts, whatever else they hold.
template <class Counts>
const char *CountBreakBlocks(const char *p, const char *end, Counts &counts)
{
#ifdef __SSE2__
    // Each lane counts its matches, and the lanes are summed before a count could pass 255.
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
    const auto sum = [&](__m128i lanes) {
        const __m128i halves = _mm_sad_epu8(lanes, zero);
        return static_cast<std::size_t>(_mm_cvtsi128_si64(halves))
               + static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
    };
    __m128i nuls = zero, highs = zero;
    while (end - p > 16) {
        __m128i crCounts = zero, lfCounts = zero, pairCounts = zero;
        for (int round = 0; round < 255 && end - p > 16; ++round, p += 16) {
            // The hardware fetches ahead only within a page; ask for the next ones early.
            _mm_prefetch(p + 4096, _MM_HINT_T0);
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
            const __m128i isCr = _mm_cmpeq_epi8(here, cr);
            crCounts = _mm_sub_epi8(crCounts, isCr);
            lfCounts = _mm_sub_epi8(lfCounts, _mm_cmpeq_epi8(here, lf));
            pairCounts = _mm_sub_epi8(pairCounts, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
            nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(here, zero));
            highs = _mm_or_si128(highs, here);
        }
        counts.crs += sum(crCounts);
        counts.lfs += sum(lfCounts);
        counts.pairs += sum(pairCounts);
    }
    counts.nul |= _mm_movemask_epi8(nuls) != 0;
    counts.beyondAscii |= _mm_movemask_epi8(highs) != 0;
#else
    for (; end - p > 16; ++p) {
        counts.crs += *p == '\r';
        counts.lfs += *p == '\n';
        counts.pairs += *p == '\r' && p[1] == '\n';
        counts.nul |= *p == '\0';
        counts.beyondAscii |= static_cast<unsigned char>(*p) > 0x7F;
    }
#endif
    return p;
}

// Narrows the eight UTF-16 units at source (in the given byte order) to their bytes at
// target when all are ASCII; returns whether they were.
inline bool NarrowAscii8(const unsigned char *source, bool bigEndian, char *target)
{
#ifdef __SSE2__
    __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source));
    if (bigEndian)
        block = _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(block, nonAscii), _mm_setzero_si128());
    if (_mm_movemask_epi8(ascii) != 0xFFFF)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(target), _mm_packus_epi16(block, block));
    return true;
#else
    const std::size_t high = bigEndian ? 0 : 1;
    for (std::size_t i = 0; i < 8; ++i) {
        if (source[2 * i + high] != 0 || source[2 * i + 1 - high] > 0x7F)
            return false;
    }
    for (std::size_t i = 0; i < 8; ++i)
        target[i] = static_cast<char>(source[2 * i + 1 - high]);
    return true;
#endif
}
