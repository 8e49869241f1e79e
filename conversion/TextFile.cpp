#include "TextFile.h"

#include "AnsiCodePage.h"
#include "Exception.h"
#include "FileReader.h"
#include "SafeFileWriter.h"
#include "Unicode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

enum class Encoding { Ansi, Utf16Le, Utf16Be, Utf8 };

Exception CapacityError()
{
    return Exception("Text exceeds memo capacity");
}

Exception NulError(const std::string &fileName)
{
    return Exception("Cannot convert file \"" + AbsolutePath(fileName)
                     + "\". Its text holds a NUL character, which a text file cannot hold; "
                       "a UTF-16 file needs a byte-order mark to be read as UTF-16");
}

// Free room in front of the text, so the first rewritten lines need not move it.
std::size_t GapFor(std::size_t length)
{
    return length / 32 + 4096;
}

Encoding DetectEncoding(const FileReader &reader, std::size_t &markLength)
{
    unsigned char head[3] = {0, 0, 0};
    const std::size_t got = reader.ReadAt(0, reinterpret_cast<char *>(head), sizeof head);
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        markLength = 2;
        return Encoding::Utf16Le;
    }
    if (got >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        markLength = 2;
        return Encoding::Utf16Be;
    }
    if (got >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        markLength = 3;
        return Encoding::Utf8;
    }
    markLength = 0;
    return Encoding::Ansi;
}

// True when every CR in [begin, end) is followed by LF, every LF follows a CR, and no unit
// is U+0000: then the text needs no copy. Throws on U+0000.
template <class Unit>
bool IsNormalised(const Unit *begin, const Unit *end, const std::string &fileName)
{
    std::size_t crs = 0, lfs = 0, pairs = 0;
    bool nul = false;
    const Unit *p = begin;
#ifdef __SSE2__
    if constexpr (sizeof(Unit) == 1) {
        // Every unit of a big file passes here, so count sixteen at a time: each lane counts
        // its matches, and the lanes are summed before a count could pass 255.
        const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
        const auto sum = [&](__m128i counts) {
            const __m128i halves = _mm_sad_epu8(counts, zero);
            return static_cast<std::size_t>(_mm_cvtsi128_si64(halves))
                + static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
        };
        __m128i nuls = zero;
        while (end - p > 16) {
            __m128i crCounts = zero, lfCounts = zero, pairCounts = zero;
            for (int round = 0; round < 255 && end - p > 16; ++round, p += 16) {
                const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
                const __m128i isCr = _mm_cmpeq_epi8(here, cr);
                crCounts = _mm_sub_epi8(crCounts, isCr);
                lfCounts = _mm_sub_epi8(lfCounts, _mm_cmpeq_epi8(here, lf));
                pairCounts = _mm_sub_epi8(pairCounts, _mm_and_si128(isCr, _mm_cmpeq_epi8(next, lf)));
                nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(here, zero));
            }
            crs += sum(crCounts);
            lfs += sum(lfCounts);
            pairs += sum(pairCounts);
        }
        nul = _mm_movemask_epi8(nuls) != 0;
    }
#endif
    for (; p != end; ++p) {
        nul |= *p == Unit(0);
        crs += *p == Unit('\r');
        lfs += *p == Unit('\n');
        pairs += *p == Unit('\r') && p + 1 != end && p[1] == Unit('\n');
    }
    if (nul)
        throw NulError(fileName);
    return crs == pairs && lfs == pairs;
}

// Makes every break CR LF in text[start, size), refusing U+0000. Copies only when a lone
// CR or LF is found.
template <class Unit>
void NormaliseBreaks(RawBuffer<Unit> &text, std::size_t &start, const std::string &fileName)
{
    const Unit *const begin = text.data() + start;
    const Unit *const end = text.data() + text.size();
    if (IsNormalised(begin, end, fileName))
        return;
    std::size_t lone = 0;
    for (const Unit *p = begin; p != end; ++p) {
        if (*p == Unit('\r') && p + 1 != end && p[1] == Unit('\n'))
            ++p;
        else if (*p == Unit('\r') || *p == Unit('\n'))
            ++lone;
    }
    if (lone == 0)
        return;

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

enum class Narrowing { Done, NeedsUtf16, Invalid };

// Strict UTF-8 to ANSI code page bytes, in place: text[from, size) becomes text[to, returned
// end). A byte never takes more room than its sequence, so the writing trails the reading.
Narrowing Utf8ToNarrow(RawBuffer<char> &text, std::size_t from, std::size_t to)
{
    const std::string_view bytes(text.data() + from, text.size() - from);
    char *target = text.data() + to;
    for (std::size_t pos = 0; pos < bytes.size();) {
        // Runs of ASCII, the bulk of a record file, go across eight bytes at a time.
        std::uint64_t word;
        if (bytes.size() - pos >= 8) {
            std::memcpy(&word, bytes.data() + pos, 8);
            if ((word & 0x8080808080808080u) == 0) {
                std::memcpy(target, &word, 8);
                target += 8;
                pos += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (lead < 0x80) {
            *target++ = static_cast<char>(lead);
            ++pos;
            continue;
        }
        char32_t codePoint;
        const std::size_t length = DecodeUtf8Sequence(bytes, pos, codePoint);
        if (length == 0)
            return Narrowing::Invalid;
        if (codePoint > 0xFFFF || !AnsiCodePage::IsExact(static_cast<char16_t>(codePoint)))
            return Narrowing::NeedsUtf16;
        *target++ = static_cast<char>(AnsiCodePage::Encode(static_cast<char16_t>(codePoint)));
        pos += length;
    }
    text.resize(static_cast<std::size_t>(target - text.data()));
    return Narrowing::Done;
}

// UTF-16 units of the given order to ANSI code page bytes, one byte a unit.
Narrowing Utf16ToNarrow(const char *bytes, std::size_t units, char *target, bool bigEndian)
{
    const auto *const source = reinterpret_cast<const unsigned char *>(bytes);
    const std::size_t high = bigEndian ? 0 : 1;
#ifdef __SSE2__
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
#endif
    for (std::size_t i = 0; i < units;) {
#ifdef __SSE2__
        // ASCII, the bulk of a record file, goes eight units at a time.
        if (i + 8 <= units) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + 2 * i));
            if (bigEndian)
                block = _mm_or_si128(_mm_slli_epi16(block, 8), _mm_srli_epi16(block, 8));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(block, nonAscii), _mm_setzero_si128());
            if (_mm_movemask_epi8(ascii) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i *>(target + i), _mm_packus_epi16(block, block));
                i += 8;
                continue;
            }
        }
#endif
        const auto unit = static_cast<char16_t>((source[2 * i + high] << 8) | source[2 * i + 1 - high]);
        if (unit >= 0x80 && !AnsiCodePage::IsExact(unit))
            return Narrowing::NeedsUtf16;
        target[i++] = static_cast<char>(AnsiCodePage::Encode(unit));
    }
    return Narrowing::Done;
}

// Reads a UTF-16 file a piece at a time straight into the narrowed text, so a file twice
// the size of its text never sits in memory whole.
Narrowing ReadUtf16Narrow(const FileReader &reader, std::size_t markLength, bool bigEndian, LoadedText &text)
{
    constexpr std::size_t kPiece = std::size_t(1) << 20;
    const std::size_t units = (reader.Size() - markLength) / 2;
    text.textStart = GapFor(units);
    text.narrow.resize(text.textStart + units);
    RawBuffer<char> piece;
    piece.resize(kPiece);
    std::size_t done = 0;
    while (done < units) {
        const std::size_t wanted = std::min(kPiece, 2 * (units - done));
        const std::size_t got = reader.ReadAt(markLength + 2 * done, piece.data(), wanted) / 2;
        if (Utf16ToNarrow(piece.data(), got, text.narrow.data() + text.textStart + done, bigEndian) != Narrowing::Done)
            return Narrowing::NeedsUtf16;
        done += got;
        if (2 * got < wanted)
            break;
    }
    text.narrow.resize(text.textStart + done);
    return Narrowing::Done;
}

LoadedText WideText(const std::u16string &units)
{
    LoadedText text;
    text.wide = true;
    text.textStart = GapFor(units.size());
    text.units.resize(text.textStart);
    text.units.append(units.data(), units.size());
    return text;
}

LoadedText Decode(const FileReader &reader, Encoding encoding, std::size_t markLength,
                  std::size_t capacity)
{
    const std::size_t size = reader.Size();
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    if ((encoding == Encoding::Ansi && size > capacity) || (utf16 && (size - markLength) / 2 > capacity))
        throw CapacityError();

    // A text that fits in a single-byte ANSI code page is read into the room it will have
    // and, from UTF-8, narrowed there in place: no second copy of a big file.
    LoadedText text;
    Narrowing narrowing = Narrowing::NeedsUtf16;
    if (!AnsiCodePage::IsSingleByte()) {
        // A multi-byte code page: a byte is no character, so the text is held as UTF-16.
    } else if (utf16) {
        narrowing = ReadUtf16Narrow(reader, markLength, encoding == Encoding::Utf16Be, text);
    } else {
        text.textStart = GapFor(size);
        reader.ReadAll(text.narrow, text.textStart);
        if (encoding == Encoding::Ansi)
            return text;
        const std::size_t body = text.textStart + std::min(markLength, text.narrow.size() - text.textStart);
        narrowing = Utf8ToNarrow(text.narrow, body, text.textStart);
    }
    if (narrowing == Narrowing::Done)
        return text;
    if (narrowing == Narrowing::Invalid)
        return LoadedText();

    // Some character needs UTF-16: decode the whole file again from its bytes.
    RawBuffer<char> bytes;
    reader.ReadAll(bytes);
    text = LoadedText();
    const std::string_view content(bytes.data() + std::min(markLength, bytes.size()),
                                   bytes.size() - std::min(markLength, bytes.size()));
    std::u16string units;
    if (encoding == Encoding::Utf8) {
        if (!DecodeUtf8(content, units))
            return LoadedText();
    } else if (encoding == Encoding::Ansi) {
        AnsiCodePage::DecodeAppend(content, units);
    } else {
        DecodeUtf16(content, encoding == Encoding::Utf16Be, units);
    }
    bytes = RawBuffer<char>();
    return WideText(units);
}

} // namespace

bool NarrowExactly(std::u16string_view text, std::string &out)
{
    if (!AnsiCodePage::IsSingleByte())
        return false;
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!AnsiCodePage::IsExact(text[i]))
            return false;
        out[i] = static_cast<char>(AnsiCodePage::Encode(text[i]));
    }
    return true;
}

LoadedText LoadText(const std::string &fileName, std::size_t capacity)
{
    FileReader reader(fileName);
    std::size_t markLength = 0;
    const Encoding encoding = DetectEncoding(reader, markLength);
    try {
        LoadedText text = Decode(reader, encoding, markLength, capacity);
        std::size_t length;
        if (text.wide) {
            NormaliseBreaks(text.units, text.textStart, fileName);
            length = text.units.size() - text.textStart;
        } else {
            NormaliseBreaks(text.narrow, text.textStart, fileName);
            length = text.narrow.size() - text.textStart;
        }
        if (length > capacity)
            throw CapacityError();
        return text;
    } catch (const std::bad_alloc &) {
        throw CapacityError();
    }
}

void SaveText(const std::string &fileName, std::string_view front, std::string_view back)
{
    ReplaceFileContent(fileName, {front, back});
}

void SaveText(const std::string &fileName, std::u16string_view front, std::u16string_view back)
{
    // The gap of a line store never splits a line, so no surrogate pair spans the two runs.
    std::string bytes;
    AnsiCodePage::EncodeAppend(front, bytes);
    AnsiCodePage::EncodeAppend(back, bytes);
    ReplaceFileContent(fileName, {bytes});
}
