#pragma once

#include "ConvertWholeLine.h"
#include "EditedLines.h"
#include "Exception.h"
#include "LineBreaks.h"
#include "LineList.h"
#include "LineStore.h"
#include "ProgressGauge.h"
#include "Pump.h"
#include "ReadWhole.h"
#include "TextFile.h"

#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// The loaded text's lines, each of its roads held whole in memory.
inline LineStore<char> LinesOf(NarrowText &&text)
{
    LineStore<char> lines;
    lines.Adopt(std::move(text.bytes), text.start);
    return lines;
}

inline LineStore<char> LinesOf(TextInFile &&text)
{
    std::size_t gap = GapFor(text.Text().Length());
    RawBuffer<char> whole = ReadWhole(text.Text(), gap);
    LineStore<char> lines;
    lines.Adopt(std::move(whole), gap);
    return lines;
}

inline LineStore<char16_t> LinesOf(WideText &&text)
{
    LineStore<char16_t> lines;
    lines.Adopt(std::move(text.units), text.start);
    return lines;
}

// A run stated line by line, as its rules read: load the lines; for each line a from 1 on,
// put the rewrite of line a into line a - 1, step the gauge and pump; then delete the last
// line and save the lines over the file. The memo shows the lines as far as the run got with
// them. Every road of ConvertFile must leave what this leaves: the same file, the same lines,
// the same failure, the same steps.
inline void ReferenceRun(const std::string &fileName, LineList &lines, ProgressGauge &gauge,
                         const Pump &pump)
{
    std::optional<EditedLines> edited;
    {
        // Closed before the save, as a run closes it: Windows lets no file held open be replaced.
        LoadedText text = LoadText(fileName, lines.Capacity());
        std::visit([&](auto &road) { edited.emplace(RunText(LinesOf(std::move(road)))); }, text.road);
    }
    try {
        gauge.SetMaxValue(static_cast<int>(edited->Count()) - 1);
        gauge.SetProgress(0);
        for (std::size_t a = 1; a < edited->Count(); ++a) {
            edited->Put(a - 1, ConvertLine(edited->Get(a)));
            gauge.SetProgress(gauge.Progress() + 1);
            pump();
        }
        edited->Delete(edited->Count() - 1);
        edited->WithHeldText([&](auto front, auto back) { SaveText(fileName, front, back); });
    } catch (const std::bad_alloc &) {
        lines.Show(std::move(*edited).Release());
        // Rewritten lines can be longer than the lines they replace; the room could not grow.
        throw CapacityError();
    } catch (...) {
        lines.Show(std::move(*edited).Release());
        throw;
    }
    lines.Show(std::move(*edited).Release());
}
