/*
 * Keeps a text in one block with a movable gap, so that edits close to each other shift few units.
 * Line starts below split_ are stored as offsets from the front, the others as distances from the
 * block's end, so a change in the gap's size leaves both kinds valid. An edit brings the gap to
 * its line, swallows the old units into it and writes new ones at its front. Callers must pass an
 * index of an existing line.
 */
#include "LineStore.h"

#include "ByteScan.h"

#include <algorithm>
#include <cstring>

template <class Unit>
void LineStore<Unit>::Adopt(RawBuffer<Unit> &&units, std::size_t textStart)
{
    units_ = std::move(units);
    gapStart_ = 0;
    // What lies before the text becomes the first gap, so nothing is copied.
    gapEnd_ = textStart;
    starts_.clear();
    split_ = 0;
    const Unit *const text = units_.data() + textStart;
    const std::size_t length = end() - textStart;
    if (length == 0)
        return;
    starts_.reserve(length / 32 + 16);
    starts_.push_back(end() - textStart);
    const auto addLineAfter = [&](std::size_t lf) {
        // A break that ends the text starts no line: "a", CR LF, "b", CR LF has length 6 and
        // stores the distances 6 and 3.
        if (lf + 1 < length)
            starts_.push_back(end() - (textStart + lf + 1));
    };
    std::size_t pos = 0;
    if constexpr (sizeof(Unit) == 1 && kByteScans) {
        // One pass over the text, sixteen units at a time, instead of a search per line.
        for (; pos + 16 <= length; pos += 16) {
            for (unsigned mask = Matches16(text + pos, '\n'); mask; mask &= mask - 1)
                addLineAfter(pos + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
    for (; pos < length; ++pos) {
        if (text[pos] == Unit('\n'))
            addLineAfter(pos);
    }
}

template <class Unit>
void LineStore<Unit>::Clear()
{
    units_ = RawBuffer<Unit>();
    gapStart_ = gapEnd_ = 0;
    starts_.clear();
    split_ = 0;
}

template <class Unit>
std::size_t LineStore<Unit>::start(std::size_t index) const
{
    if (index < split_)
        return starts_[index];
    // With a block of 20, a gap of 5 and a stored distance of 8, the line starts at logical offset
    // 7.
    return end() - starts_[index] - gapLength();
}

template <class Unit>
Unit LineStore<Unit>::unitAt(std::size_t logical) const
{
    return logical < gapStart_ ? units_[logical] : units_[logical + gapLength()];
}

template <class Unit>
bool LineStore<Unit>::endsWithBreak() const
{
    const std::size_t size = Size();
    return size >= 2 && unitAt(size - 1) == Unit('\n');
}

template <class Unit>
std::size_t LineStore<Unit>::contentEnd(std::size_t index) const
{
    if (index + 1 < starts_.size())
        return start(index + 1) - 2;
    // Without a next line to measure from, the text's own end decides whether there is a break to
    // leave out.
    return Size() - (endsWithBreak() ? 2 : 0);
}

template <class Unit>
void LineStore<Unit>::moveGap(std::size_t to)
{
    const std::size_t gap = gapLength();
    if (to < gapStart_) {
        // Lines that start behind the new gap position change to the distance form.
        while (split_ > 0 && starts_[split_ - 1] > to) {
            --split_;
            starts_[split_] = end() - (starts_[split_] + gap);
        }
        const std::size_t count = gapStart_ - to;
        // The two ranges overlap when more units move than the gap is long, hence memmove.
        std::memmove(units_.data() + gapEnd_ - count, units_.data() + to, count * sizeof(Unit));
        gapStart_ = to;
        gapEnd_ -= count;
    } else if (to > gapStart_) {
        while (split_ < starts_.size() && end() - starts_[split_] - gap <= to) {
            starts_[split_] = end() - starts_[split_] - gap;
            ++split_;
        }
        const std::size_t count = to - gapStart_;
        std::memmove(units_.data() + gapStart_, units_.data() + gapEnd_, count * sizeof(Unit));
        gapStart_ = to;
        gapEnd_ += count;
    }
}

template <class Unit>
void LineStore<Unit>::moveGapToLine(std::size_t index, std::size_t from)
{
    // The line's start must end up as an offset: as a distance it would shift when the caller
    // widens the gap over the line's old units.
    moveGap(from);
    // A line that already started at the gap is still in the distance form.
    if (split_ == index) {
        starts_[index] = from;
        ++split_;
    }
}

template <class Unit>
void LineStore<Unit>::reserveGap(std::size_t length)
{
    if (gapLength() >= length)
        return;
    const std::size_t back = end() - gapEnd_;
    // Growing by at least half keeps reallocations rare: a full block of 10000 becomes 19096 if
    // that covers the need.
    const std::size_t grown = std::max(end() + end() / 2, gapStart_ + length + back) + 4096;
    RawBuffer<Unit> units;
    units.resize(grown);
    if (gapStart_)
        std::memcpy(units.data(), units_.data(), gapStart_ * sizeof(Unit));
    if (back)
        std::memcpy(units.data() + grown - back, units_.data() + gapEnd_, back * sizeof(Unit));
    units_ = std::move(units);
    // The back part sits at the new block's end, so stored distances still hold.
    gapEnd_ = grown - back;
}

template <class Unit>
typename LineStore<Unit>::View LineStore<Unit>::Line(std::size_t index)
{
    const std::size_t from = start(index);
    const std::size_t to = contentEnd(index);
    // A view needs contiguous units, so a gap inside the line is moved to its end; from and to are
    // logical offsets and stay right.
    if (from < gapStart_ && to > gapStart_)
        moveGap(to);
    if (to <= gapStart_)
        return View(units_.data() + from, to - from);
    return View(units_.data() + from + gapLength(), to - from);
}

template <class Unit>
void LineStore<Unit>::Put(std::size_t index, View text)
{
    // text must not view this store's own units, since moving or growing the gap displaces them.
    // Both flags are taken before the edit changes how the text ends.
    const bool last = index + 1 == starts_.size();
    const bool openEnd = last && !endsWithBreak();
    const std::size_t from = start(index);
    const std::size_t oldLength = contentEnd(index) - from;
    moveGapToLine(index, from);
    // Only the line's text joins the gap; its break stays behind it.
    gapEnd_ += oldLength;
    reserveGap(text.size());
    if (!text.empty())
        std::memcpy(units_.data() + gapStart_, text.data(), text.size() * sizeof(Unit));
    gapStart_ += text.size();
    // An emptied last line without a break after it is no line any more.
    if (openEnd && text.empty()) {
        starts_.pop_back();
        split_ = std::min(split_, starts_.size());
    }
}

template <class Unit>
void LineStore<Unit>::Delete(std::size_t index)
{
    const std::size_t from = start(index);
    std::size_t to;
    if (index + 1 < starts_.size())
        to = start(index + 1);
    else
        to = endsWithBreak() ? Size() : contentEnd(index);
    moveGapToLine(index, from);
    gapEnd_ += to - from;
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < split_)
        --split_;
}

template class LineStore<char>;
template class LineStore<char16_t>;
