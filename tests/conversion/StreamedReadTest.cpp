// A text read from its file a piece at a time is counted and rewritten exactly as the same
// text in memory, wherever the borders between pieces (and between the halves counted on
// two threads) fall: tiny pieces put a border at every place of short texts.
#include "FileContent.h"
#include "FileReader.h"
#include "LineBreaks.h"
#include "StreamedRewrite.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;

const std::string kTexts[] = {
    "",
    "h",
    "h\r\n",
    "header only, no break",
    "h\r\n2020-01-10,1,2,3,4,5\r\n2020-01-11,6,7,8,9,10\r\n",
    "h\r\n2020-01-10,1,2,3,4,5\r\n2020-01-11,6,7,8,9,10",
    "h\r\n\r\n\r\n2020-01-10,1\r\n\r\n",
    "a long header line that spans many pieces\r\n2020-01-10,1,2,3,4,5\r\nx",
    "h\r\n2020-01-10," + std::string(97, '5') + ",1,2,3,4,5,6,7\r\n2020-01-12,a\r\n",
    // Breaks that are not all CR LF, a NUL and a byte above 0x7F: counted alike.
    "h\r2020-01-10\n\n\r\r\n",
    "\n\r",
    "h\r\n2020-01-10,\0,1\r\n"s,
    "h\r\n2020-01-10,caf\xE9\r\n",
    "\r\n\r\n\r",
};

const std::size_t kPieces[] = {1, 2, 3, 5, 7, 16, 64};

std::string CountsOf(const BreakCounts &counts)
{
    return std::to_string(counts.crs) + " CR, " + std::to_string(counts.lfs) + " LF, " + std::to_string(counts.pairs)
        + " pairs" + (counts.nul ? ", NUL" : "") + (counts.high ? ", high" : "")
        + (counts.endsWithBreak ? ", ends with a break" : "");
}

struct Rewrite
{
    std::string bytes;
    std::size_t steps = 0;
};

TEST(StreamedRead, CountsAndRewritesAsTheTextInMemory)
{
    for (const std::string &text : kTexts) {
        for (const std::size_t mark : {std::size_t(0), std::size_t(3)}) {
            SCOPED_TRACE(::testing::PrintToString(text) + (mark ? " after a mark" : ""));
            TempDir dir;
            const std::string name = dir.file("text.csv");
            WriteBytes(name, std::string(mark, '\xEF') + text);
            const FileReader reader(name);
            const FileContent file(reader);
            const BreakCounts inMemory = CountBreaks(text.data(), text.size());

            Rewrite expected;
            if (inMemory.Normalised() && !inMemory.nul) {
                RewriteLinesAbove(
                    std::string_view(text), [&](std::string_view piece) { expected.bytes += piece; },
                    [&] { ++expected.steps; });
            }
            for (const std::size_t piece : kPieces) {
                SCOPED_TRACE("pieces of " + std::to_string(piece));
                EXPECT_EQ(CountsOf(CountBreaks(file, mark, text.size(), {}, piece)), CountsOf(inMemory));
                if (!inMemory.Normalised() || inMemory.nul)
                    continue;
                Rewrite streamed;
                RewriteLinesAbove(
                    file, mark, text.size(), [&](std::string_view bytes) { streamed.bytes += bytes; },
                    [&] { ++streamed.steps; }, piece);
                EXPECT_EQ(streamed.bytes, expected.bytes);
                EXPECT_EQ(streamed.steps, expected.steps);
            }
        }
    }
}

// The rewrite reads the file again after its breaks were counted; another program may have
// changed them meanwhile. A lone LF then must not make a line of negative length.
TEST(StreamedRead, ABreakChangedSinceTheCountStaysWithinTheLine)
{
    const std::string text = "h\r\n\n2020-01-10,1,2,3,4,5\n\r\n";
    for (const std::size_t piece : kPieces) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        TempDir dir;
        const std::string name = dir.file("text.csv");
        WriteBytes(name, text);
        const FileReader reader(name);
        const FileContent file(reader);
        Rewrite streamed;
        RewriteLinesAbove(
            file, 0, text.size(), [&](std::string_view bytes) { streamed.bytes += bytes; },
            [&] { ++streamed.steps; }, piece);
        EXPECT_EQ(streamed.bytes, "\r\n2020.01.10,00:00,1,2,3,4\r\n\r\n");
        EXPECT_EQ(streamed.steps, 3u);
    }
}

} // namespace
