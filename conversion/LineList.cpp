/*
 * Holds a text's lines in one of two stores, bytes of the ANSI code page or UTF-16, with wide_
 * telling which is in use. Loading and SetText choose the store afresh, while Put can only move a
 * narrow text to the wide one, unless the new line holds a break or NUL and so goes through
 * SetText. Whichever store falls out of use is cleared.
 */
#include "LineList.h"

#include "AnsiCodePage.h"
#include "Exception.h"
#include "TextFile.h"

#include <algorithm>

namespace {

bool HoldsBreakOrNul(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; });
}

template <class Unit>
std::basic_string<Unit> NormalisedCopy(std::basic_string_view<Unit> text)
{
    std::basic_string<Unit> normal;
    normal.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Unit unit = text[i];
        if (unit == Unit('\r') || unit == Unit('\n')) {
            normal.push_back(Unit('\r'));
            normal.push_back(Unit('\n'));
            // The LF of a CR LF pair is skipped, so the pair gives one break: "a\r\nb\nc" becomes
            // "a\r\nb\r\nc".
            if (unit == Unit('\r') && i + 1 < text.size() && text[i + 1] == Unit('\n'))
                ++i;
        } else {
            normal.push_back(unit);
        }
    }
    return normal;
}

template <class Unit>
void AdoptCopy(LineStore<Unit> &store, const std::basic_string<Unit> &text)
{
    RawBuffer<Unit> units;
    units.append(text.data(), text.size());
    store.Adopt(std::move(units), 0);
}

} // namespace

LineList::LineList(std::size_t capacity)
    : capacity_(capacity)
{
}

std::size_t LineList::Count() const
{
    return wide_ ? wideStore_.Count() : narrow_.Count();
}

void LineList::checkIndex(std::size_t index) const
{
    if (index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

std::u16string_view LineList::Get(std::size_t index)
{
    checkIndex(index);
    if (wide_)
        return wideStore_.Line(index);
    const std::string_view line = narrow_.Line(index);
    // The returned view points into scratch_, so the next Get on a narrow text overwrites it.
    // Callers that need two lines at once must copy the first.
    scratch_.clear();
    AnsiCodePage::DecodeAppend(line, scratch_);
    return scratch_;
}

void LineList::Put(std::size_t index, std::u16string_view text)
{
    checkIndex(index);
    if (HoldsBreakOrNul(text)) {
        // A text control splits such a line at its breaks and ends it at a U+0000.
        std::u16string whole = Text();
        // Each pass moves from to just after one more CR LF, so it ends at the start of line
        // index.
        std::size_t from = 0;
        for (std::size_t i = 0; i < index; ++i)
            from = whole.find(u"\r\n", from) + 2;
        // The last line may have no break after it; find then gives npos, which min turns into the
        // end of the text.
        const std::size_t to = std::min(whole.find(u"\r\n", from), whole.size());
        whole.replace(from, to - from, text);
        SetText(whole);
        return;
    }
    if (wide_) {
        wideStore_.Put(index, text);
        return;
    }
    std::string narrow;
    if (NarrowExactly(text, narrow)) {
        narrow_.Put(index, narrow);
        return;
    }
    // The line needs UTF-16: hold the whole text that way from now on.
    const std::u16string whole = Text();
    // Text() reads the store that wide_ selects, so the copy above has to be taken before the flag
    // changes and the narrow store is cleared.
    wide_ = true;
    narrow_.Clear();
    AdoptCopy(wideStore_, whole);
    wideStore_.Put(index, text);
}

void LineList::Delete(std::size_t index)
{
    checkIndex(index);
    if (wide_)
        wideStore_.Delete(index);
    else
        narrow_.Delete(index);
}

std::u16string LineList::Text() const
{
    if (wide_) {
        // The store keeps its text as two runs; joined in this order they make the whole text.
        std::u16string text(wideStore_.Front());
        text += wideStore_.Back();
        return text;
    }
    std::u16string text;
    text.reserve(narrow_.Size());
    AnsiCodePage::DecodeAppend(narrow_.Front(), text);
    AnsiCodePage::DecodeAppend(narrow_.Back(), text);
    return text;
}

void LineList::LoadFromFile(const std::string &fileName)
{
    LoadedText text = LoadText(fileName, capacity_);
    wide_ = text.wide;
    if (wide_) {
        narrow_.Clear();
        wideStore_.Adopt(std::move(text.units), text.textStart);
    } else {
        wideStore_.Clear();
        narrow_.Adopt(std::move(text.narrow), text.textStart);
    }
}

void LineList::SaveToFile(const std::string &fileName)
{
    if (wide_)
        SaveText(fileName, wideStore_.Front(), wideStore_.Back());
    else
        SaveText(fileName, narrow_.Front(), narrow_.Back());
}

void LineList::SetText(std::u16string_view text)
{
    // Without a NUL, find gives npos and substr keeps everything.
    text = text.substr(0, text.find(u'\0'));
    const std::u16string normal = NormalisedCopy(text);
    std::string narrow;
    // One character without a byte of its own is enough to make the whole text wide.
    wide_ = !NarrowExactly(normal, narrow);
    if (wide_) {
        narrow_.Clear();
        AdoptCopy(wideStore_, normal);
    } else {
        wideStore_.Clear();
        AdoptCopy(narrow_, narrow);
    }
}
