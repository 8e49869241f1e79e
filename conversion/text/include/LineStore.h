#pragma once

#include "RawBuffer.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The lines of a text held as one gap buffer of units with an index of line starts.
//
// A run puts each rewritten line into the slot above the line it reads, so the gap walks
// down the text one line at a time: each Put moves two units (the break) and copies the
// new line, and the index entries beyond the gap, kept as distances from the buffer's end,
// never change. Lines never hold CR, LF or U+0000; every break is CR LF.
template <class Unit>
class LineStore
{
public:
    using View = std::basic_string_view<Unit>;

    // Takes units[textStart, units.size()) as the text; the units before it become the gap.
    // The text must already be normalised.
    void Adopt(RawBuffer<Unit> &&units, std::size_t textStart);
    void Clear();

    std::size_t Count() const { return starts_.size(); }
    std::size_t Size() const { return end() - gapLength(); }

    // Valid until the next change.
    View Line(std::size_t index);
    void Put(std::size_t index, View text);
    void Delete(std::size_t index);

    // For each line a from 1 to Count() - 1, in order: puts rewrite(line a) into line a - 1,
    // then calls step(). rewrite(units, length, out) writes the new line and its CR LF, at
    // most length + growth units, to out and returns how many; step() finds the store
    // consistent. This is the same as a Line and a Put per line, done as one walk of the gap
    // down the text.
    template <class Rewrite, class Step>
    void ShiftRewrite(std::size_t growth, Rewrite rewrite, Step step);

    // The text as the two runs of units around the gap.
    View Front() const { return View(units_.data(), gapStart_); }
    View Back() const { return View(units_.data() + gapEnd_, end() - gapEnd_); }

private:
    std::size_t end() const { return units_.size(); }
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }
    std::size_t start(std::size_t index) const;
    std::size_t contentEnd(std::size_t index) const;
    bool endsWithBreak() const;
    Unit unitAt(std::size_t logical) const;
    void moveGap(std::size_t to);
    void moveGapToLine(std::size_t index, std::size_t from);
    void reserveGap(std::size_t length);

    RawBuffer<Unit> units_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
    // Entries below split_ are logical positions in front of the gap; the others are
    // distances from end() to the line's start behind the gap.
    std::vector<std::size_t> starts_;
    std::size_t split_ = 0;
};

template <class Unit>
template <class Rewrite, class Step>
void LineStore<Unit>::ShiftRewrite(std::size_t growth, Rewrite rewrite, Step step)
{
    const std::size_t count = starts_.size();
    if (count < 2)
        return;
    moveGapToLine(0, 0);
    const bool lastHasBreak = endsWithBreak();
    for (std::size_t a = 1; a < count; ++a) {
        // Line a and the lines after it are kept as distances from the end, which growing
        // the gap leaves alone; where line a's text ends, as such a distance:
        const std::size_t stop = a + 1 < count ? starts_[a + 1] + 2 : (lastHasBreak ? 2 : 0);
        const std::size_t length = starts_[a] - stop;
        // Line a - 1 held line a - 1 of the text, which the step before has read: drop it,
        // keeping the break that follows it.
        gapEnd_ = end() - starts_[a] - 2;
        reserveGap(length + growth);
        const std::size_t begin = end() - starts_[a];
        starts_[a - 1] = gapStart_;
        split_ = a;
        gapStart_ += rewrite(units_.data() + begin, length, units_.data() + gapStart_);
        // The old break goes with the line's old text, so that the gap stands at the start
        // of line a.
        gapEnd_ += 2;
        step();
    }
}

extern template class LineStore<char>;
extern template class LineStore<char16_t>;
