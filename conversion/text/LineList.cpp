#include "LineList.h"

#include "AnsiCodePage.h"
#include "Exception.h"
#include "FileReader.h"
#include "LineBreaks.h"
#include "TextEncoding.h"

#include <algorithm>
#include <utility>

namespace {

bool HoldsBreakOrNul(std::u16string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; });
}

} // namespace

LineList::LineList(std::size_t capacity) : capacity_(capacity)
{}

std::size_t LineList::Count() const
{
    switch (form_) {
    case Form::Narrow:
        return narrow_.Count();
    case Form::Wide:
        return wide_.Count();
    case Form::Saved:
        return saved_.lines;
    }
    return 0;
}

void LineList::checkIndex(std::size_t index) const
{
    if (index >= Count())
        throw IndexError(index);
}

std::u16string_view LineList::Get(std::size_t index)
{
    checkIndex(index);
    split();
    if (form_ == Form::Wide)
        return wide_.Line(index);
    scratch_.clear();
    AnsiCodePage::DecodeAppend(narrow_.Line(index), scratch_);
    return scratch_;
}

void LineList::Put(std::size_t index, std::u16string_view text)
{
    checkIndex(index);
    if (HoldsBreakOrNul(text)) {
        std::u16string whole = Text();
        std::size_t from = 0;
        for (std::size_t i = 0; i < index; ++i)
            from = whole.find(u"\r\n", from) + 2;
        const std::size_t to = std::min(whole.find(u"\r\n", from), whole.size());
        whole.replace(from, to - from, text);
        SetText(whole);
        return;
    }
    split();
    if (form_ == Form::Narrow) {
        std::string narrow;
        if (NarrowExactly(text, narrow)) {
            narrow_.Put(index, narrow);
            return;
        }
        // The line needs UTF-16: hold the whole text that way from now on.
        widen();
    }
    wide_.Put(index, text);
}

void LineList::Delete(std::size_t index)
{
    checkIndex(index);
    split();
    if (form_ == Form::Wide)
        wide_.Delete(index);
    else
        narrow_.Delete(index);
}

std::u16string LineList::Text() const
{
    std::u16string text;
    switch (form_) {
    case Form::Wide:
        text = wide_.Front();
        text += wide_.Back();
        break;
    case Form::Narrow:
        text.reserve(narrow_.Size());
        AnsiCodePage::DecodeAppend(narrow_.Front(), text);
        AnsiCodePage::DecodeAppend(narrow_.Back(), text);
        break;
    case Form::Saved: {
        const RawBuffer<char> bytes = readBack(0);
        AnsiCodePage::DecodeAppend(std::string_view(bytes.data(), bytes.size()), text);
        break;
    }
    }
    return text;
}

void LineList::SetText(std::u16string_view text)
{
    text = text.substr(0, text.find(u'\0'));
    RawBuffer<char16_t> units;
    units.append(text.data(), text.size());
    std::size_t start = 0;
    NormaliseBreaks(units, start, CountBreaks(units.data(), units.size()));
    std::string narrow;
    if (NarrowExactly(std::u16string_view(units.data() + start, units.size() - start), narrow)) {
        RawBuffer<char> bytes;
        bytes.append(narrow.data(), narrow.size());
        hold(Form::Narrow);
        narrow_.Adopt(std::move(bytes), 0);
    } else {
        hold(Form::Wide);
        wide_.Adopt(std::move(units), start);
    }
}

void LineList::Show(RunText &&shown)
{
    if (auto *narrow = std::get_if<LineStore<char>>(&shown)) {
        hold(Form::Narrow);
        narrow_ = std::move(*narrow);
    } else if (auto *wide = std::get_if<LineStore<char16_t>>(&shown)) {
        hold(Form::Wide);
        wide_ = std::move(*wide);
    } else if (auto *saved = std::get_if<SavedFile>(&shown)) {
        hold(Form::Saved);
        saved_ = std::move(*saved);
    } else {
        hold(Form::Narrow);
    }
}

// Drops whatever the other forms hold.
void LineList::hold(Form form)
{
    narrow_.Clear();
    wide_.Clear();
    saved_ = SavedFile();
    form_ = form;
}

void LineList::split()
{
    if (form_ != Form::Saved)
        return;
    const std::size_t gap = GapFor(saved_.bytes);
    RawBuffer<char> units = readBack(gap);
    hold(Form::Narrow);
    narrow_.Adopt(std::move(units), gap);
}

// The saved file's bytes after leading free units. Should another program have changed
// the file since, what it holds is not the list's text: the list is then empty.
RawBuffer<char> LineList::readBack(std::size_t leading) const
{
    RawBuffer<char> bytes;
    try {
        const FileReader reader(saved_.path);
        reader.ReadAll(bytes, leading);
    } catch (const Exception &) {
        bytes.clear();
    }
    const std::size_t length = bytes.size() >= leading ? bytes.size() - leading : 0;
    const BreakCounts counts = CountBreaks(bytes.data() + leading, length);
    if (length != saved_.bytes || counts.nul || !counts.Normalised() || (length > 0 && !counts.endsWithBreak))
        bytes.resize(leading);
    return bytes;
}

void LineList::widen()
{
    const std::u16string whole = Text();
    hold(Form::Wide);
    RawBuffer<char16_t> units;
    units.append(whole.data(), whole.size());
    wide_.Adopt(std::move(units), 0);
}
