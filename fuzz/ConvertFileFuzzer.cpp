#include "ConvertFile.h"
#include "FileContent.h"
#include "FileText.h"
#include "FileReader.h"
#include "LineBreaks.h"
#include "StreamedRewrite.h"
#include "TextEncoding.h"
#include "AnsiCodePage.h"
#include "Exception.h"
#include "HeadlessGauge.h"
#include "LineList.h"
#include "Properties.h"
#include "ReadWhole.h"
#include "ReferenceRun.h"
#include "TextFile.h"
#include "Unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

const std::string kGaugeError = "Value must be between 1 and 2147483647";
const std::string kCapacityError = "Text exceeds memo capacity";

// The loaded text held in memory without free room in front, so that every line that grows
// makes the store grow, and a text that could stream from its file streams from memory:
// small inputs reach what otherwise only big files do.
NarrowText Packed(std::string_view bytes, std::size_t lines)
{
    NarrowText packed;
    packed.bytes.append(bytes.data(), bytes.size());
    packed.lines = lines;
    return packed;
}

NarrowText Packed(const NarrowText &text)
{
    return Packed(text.Text(), text.lines);
}

NarrowText Packed(const TextInFile &text)
{
    std::size_t start = 0;
    const RawBuffer<char> whole = ReadWhole(text.Text(), start);
    return Packed(std::string_view(whole.data() + start, whole.size() - start), text.lines);
}

WideText Packed(const WideText &text)
{
    WideText packed;
    packed.units.append(text.units.data() + text.start, text.units.size() - text.start);
    return packed;
}

void Pack(LoadedText &text)
{
    auto packed = std::visit([](const auto &road) -> decltype(LoadedText::road) { return Packed(road); }, text.road);
    text.road = std::move(packed);
}

enum class Path { Fast, Reference, Packed, OnePass };

// One folder for the whole fuzzing process. Shared memory where there is some: every save
// syncs to disk, which costs nothing there.
class Folder
{
public:
    Folder()
    {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path candidate = base / ("vb-fuzz-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate, error))
                path_ = candidate.string();
        }
        Require(!path_.empty(), "cannot make a temporary folder");
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

const Folder &TheFolder()
{
    static const Folder folder;
    return folder;
}

void WriteFile(const std::string &name, std::string_view bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Require(out.good(), "cannot write the input file");
}

std::string ReadFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    Require(in.good(), "the file is gone after the run");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t EntriesIn(const std::string &folder)
{
    std::error_code error;
    std::size_t entries = 0;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        ++entries;
    Require(!error, "cannot list the temporary folder");
    return entries;
}

struct Run
{
    std::string error;
    std::string bytes;
    std::u16string text;
};

Run Convert(std::string_view input, Path path, std::size_t capacity = LineList::kDefaultCapacity)
{
    const std::string name = TheFolder().path() + "/records.csv";
    WriteFile(name, input);
    LineList lines(capacity);
    HeadlessGauge gauge;
    Run run;
    // Anything but Exception escapes and stops the fuzzer: a run may only fail that way.
    try {
        if (path == Path::Fast)
            ConvertFile(name, lines, gauge, RunPass::Counted, Pump([] {}));
        else if (path == Path::Reference)
            ReferenceRun(name, lines, gauge, Pump([] {}));
        else if (path == Path::OnePass)
            ConvertFile(name, lines, gauge, RunPass::One, Pump([] {}));
        else
            ConvertFile(
                name, lines, gauge, RunPass::Counted, Pump([] {}), {}, Pack);
    } catch (const Exception &error) {
        run.error = error.what();
    }
    run.bytes = ReadFile(name);
    run.text = lines.Text();
    Require(EntriesIn(TheFolder().path()) == 1, "the run left a file beside the one it converted");
    std::filesystem::remove(name);
    return run;
}

// How the reading rules see the input: its units before decoding, which is enough to find
// the breaks, and whether a U+0000 is among them.
struct Shape
{
    enum { Ansi, Utf16, Utf8 } encoding = Ansi;
    std::vector<char16_t> units;
};

Shape ShapeOf(std::string_view bytes)
{
    Shape shape;
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
        shape.encoding = Shape::Utf16;
        const bool big = bytes[0] == '\xFE';
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            shape.units.push_back(Utf16Unit(bytes.data() + i, big));
        return shape;
    }
    std::size_t from = 0;
    if (starts("\xEF\xBB\xBF")) {
        shape.encoding = Shape::Utf8;
        from = 3;
    }
    // In UTF-8, CR, LF and NUL are single bytes that no longer sequence contains.
    for (std::size_t i = from; i < bytes.size(); ++i)
        shape.units.push_back(static_cast<unsigned char>(bytes[i]));
    return shape;
}

// The lines of a text once every CR LF, lone CR and lone LF counts as one break; an empty
// text has none, and no empty line follows a final break.
template <class Unit>
std::vector<std::basic_string<Unit>> SplitLines(const std::vector<Unit> &units)
{
    std::vector<std::basic_string<Unit>> lines;
    std::basic_string<Unit> line;
    bool open = false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == Unit('\r') || units[i] == Unit('\n')) {
            if (units[i] == Unit('\r') && i + 1 < units.size() && units[i + 1] == Unit('\n'))
                ++i;
            lines.push_back(line);
            line.clear();
            open = false;
        } else {
            line.push_back(units[i]);
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

std::size_t NormalisedLength(const std::vector<char16_t> &units)
{
    std::size_t length = units.size();
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n')
            ++i;
        else if (units[i] == u'\r' || units[i] == u'\n')
            ++length;
    }
    return length;
}

bool HoldsNul(const std::vector<char16_t> &units)
{
    for (const char16_t unit : units) {
        if (unit == 0)
            return true;
    }
    return false;
}

void CheckSavedFile(const Shape &shape, const Run &run)
{
    std::string encoded;
    AnsiCodePage::EncodeAppend(run.text, encoded);
    Require(encoded == run.bytes, "the file does not hold the buffer's text");
    for (std::size_t i = 0; i < run.bytes.size(); ++i) {
        if (run.bytes[i] == '\r')
            Require(i + 1 < run.bytes.size() && run.bytes[i + 1] == '\n', "a CR without LF in the output");
        if (run.bytes[i] == '\n')
            Require(i > 0 && run.bytes[i - 1] == '\r', "an LF without CR in the output");
    }
    Require(run.bytes.empty() || run.bytes.ends_with("\r\n"), "the output does not end with CR LF");

    const auto inLines = SplitLines(shape.units);
    const auto outLines = SplitLines(std::vector<char>(run.bytes.begin(), run.bytes.end()));
    Require(!inLines.empty() && outLines.size() == inLines.size() - 1,
            "the output has not one line fewer than the input");
    Require(!HoldsNul(shape.units), "a text holding NUL was converted");
    if (shape.encoding != Shape::Ansi || !AnsiCodePage::IsSingleByte())
        return;
    // Without a mark, in a single-byte code page, every byte is one character and goes back
    // to the same byte, so each output line can be held against the input line below it.
    for (std::size_t i = 0; i < outLines.size(); ++i) {
        std::string in;
        for (const char16_t unit : inLines[i + 1])
            in.push_back(static_cast<char>(unit));
        const std::string problem = RewriteProblem<char>(in, outLines[i]);
        Require(problem.empty(), problem + " (output line " + std::to_string(i + 1) + ")");
    }
}

void CheckFailedRun(const Shape &shape, std::string_view input, const Run &run)
{
    Require(run.bytes == input, "a failed run changed the file: " + run.error);
    if (run.error == kGaugeError) {
        Require(run.text.empty(), "the gauge refused a text with lines");
        // Invalid UTF-8 after its mark decodes as the empty text, however many breaks it has.
        Require(shape.encoding == Shape::Utf8 || SplitLines(shape.units).empty(),
                "the gauge refused a text with lines");
        return;
    }
    Require(run.error.starts_with("Cannot convert file \""), "unexpected failure: " + run.error);
    Require(HoldsNul(shape.units), "a text without NUL was refused as holding one");
}

// The single-byte road reads a text from its file in pieces, counting them on two threads:
// with pieces small enough to put borders everywhere in the input, the counts and the
// rewrite equal those of the same bytes in memory. A UTF-16 text is read so where each unit
// narrows to a byte, and its count stops at the first that does not.
void CheckPieces(std::string_view input)
{
    const bool utf16 = input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF");
    if (utf16 && !AnsiCodePage::IsSingleByte())
        return;
    std::size_t mark = input.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    FileUnits units = FileUnits::Bytes;
    std::string text(input.substr(mark));
    bool narrows = true;
    if (utf16) {
        mark = 2;
        units = input[0] == '\xFE' ? FileUnits::Utf16Be : FileUnits::Utf16Le;
        const Shape shape = ShapeOf(input);
        narrows = NarrowExactly(std::u16string(shape.units.begin(), shape.units.end()), text);
    }
    const std::string name = TheFolder().path() + "/pieces.csv";
    WriteFile(name, input);
    const BreakCounts inMemory = CountBreaks(text.data(), text.size());
    std::string expected;
    std::size_t expectedSteps = 0;
    const bool rewritable = narrows && inMemory.Normalised() && !inMemory.nul;
    if (rewritable) {
        RewriteLinesAbove(
            std::string_view(text), [&](std::string_view piece) { expected += piece; }, [&] { ++expectedSteps; });
    }
    {
        const FileReader reader(name);
        const FileContent file(reader);
        const FileText fileText(file, mark, units);
        for (const std::size_t piece : {std::size_t(1), std::size_t(2), 3 + input.size() % 13}) {
            const BreakCounts counts = CountBreaks(fileText, Pump::None(), piece);
            if (!narrows) {
                Require(counts.needsUtf16, "a UTF-16 unit without a byte of its own was counted as a byte");
                continue;
            }
            Require(!counts.needsUtf16 && counts.crs == inMemory.crs && counts.lfs == inMemory.lfs
                        && counts.pairs == inMemory.pairs && counts.nul == inMemory.nul
                        && counts.beyondAscii == inMemory.beyondAscii && counts.endsWithBreak == inMemory.endsWithBreak,
                    "counting the file in pieces of " + std::to_string(piece) + " differs from counting it in memory");
            if (!rewritable)
                continue;
            // The calling thread alone, and the workers a run uses.
            for (const std::size_t workers : {std::size_t(0), kRewriteWorkers}) {
                std::string streamed;
                std::size_t steps = 0;
                RewriteLinesAbove(
                    fileText, [&](std::string_view bytes) { streamed += bytes; }, [&] { ++steps; }, piece, Pump::None(), workers);
                Require(streamed == expected && steps == expectedSteps,
                        "rewriting the file in pieces of " + std::to_string(piece) + " with " + std::to_string(workers)
                            + " workers differs from rewriting it in memory");
            }
        }
    }
    std::filesystem::remove(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const Shape shape = ShapeOf(input);

    // Every road against the run line by line.
    const Run reference = Convert(input, Path::Reference);
    const Run fast = Convert(input, Path::Fast);
    for (const Path path : {Path::Fast, Path::Packed, Path::OnePass}) {
        const Run other = path == Path::Fast ? fast : Convert(input, path);
        const std::string which = path == Path::Fast     ? "the run"
                                  : path == Path::Packed ? "a run without free room"
                                                         : "a run in one pass";
        Require(reference.error == other.error,
                which + " fails otherwise: \"" + reference.error + "\" and \"" + other.error + "\"");
        Require(reference.bytes == other.bytes, which + " saves other bytes");
        Require(reference.text == other.text, which + " leaves another text in the buffer");
    }

    CheckPieces(input);

    if (fast.error.empty())
        CheckSavedFile(shape, fast);
    else
        CheckFailedRun(shape, input, fast);

    // A capacity below the text refuses it whole and leaves the file alone; one at or above
    // it changes nothing.
    const std::size_t capacity = size / 2;
    const Run small = Convert(input, Path::Fast, capacity);
    const Run smallOnce = Convert(input, Path::OnePass, capacity);
    Require(smallOnce.error == small.error && smallOnce.bytes == small.bytes,
            "a run in one pass meets a smaller capacity otherwise");
    if (small.error == kCapacityError) {
        Require(small.bytes == input, "a refusal for capacity changed the file");
        if (shape.encoding == Shape::Ansi)
            Require(NormalisedLength(shape.units) > capacity, "a text within the capacity was refused");
    } else {
        Require(small.error == fast.error && small.bytes == fast.bytes,
                "a smaller capacity changed the outcome without refusing the text");
        if (shape.encoding == Shape::Ansi && !HoldsNul(shape.units))
            Require(NormalisedLength(shape.units) <= capacity, "a text beyond the capacity was taken");
    }
    return 0;
}
