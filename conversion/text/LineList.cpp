/*
 * Holds the memo's text in one of several forms and passes counting and reading to the form in use
 * through std::visit. Text set by a caller is first cut, normalised and, where possible, narrowed
 * by HeldText; what a run left is moved in as it stands.
 */
#include "LineList.h"

#include "AnsiCodePage.h"
#include "LineBreaks.h"
#include "TextEncoding.h"

#include <utility>

namespace {

// Each form's units appended to text as UTF-16.
void AppendText(const NoText &, std::u16string &)
{}

void AppendText(const LineStore<char> &lines, std::u16string &text)
{
    text.reserve(lines.Size());
    AnsiCodePage::DecodeAppend(lines.Front(), text);
    AnsiCodePage::DecodeAppend(lines.Back(), text);
}

void AppendText(const LineStore<char16_t> &lines, std::u16string &text)
{
    text += lines.Front();
    text += lines.Back();
}

void AppendText(const SavedFile &saved, std::u16string &text)
{
    // A saved text is held as a path and counts only, so each call reads the file again.
    const RawBuffer<char> bytes = saved.ReadBack();
    AnsiCodePage::DecodeAppend(std::string_view(bytes.data(), bytes.size()), text);
}

} // namespace

RunText HeldText(std::u16string_view text)
{
    // Without a U+0000, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find(u'\0'));
    RawBuffer<char16_t> units;
    units.append(text.data(), text.size());
    std::size_t start = 0;
    // This must come before Adopt: the store takes two units off a line for its break. start may
    // move, as the normalised text can begin behind a gap.
    NormaliseBreaks(units, start, CountBreaks(units.data(), units.size()));
    std::string narrow;
    if (NarrowExactly(std::u16string_view(units.data() + start, units.size() - start), narrow)) {
        RawBuffer<char> bytes;
        bytes.append(narrow.data(), narrow.size());
        LineStore<char> lines;
        lines.Adopt(std::move(bytes), 0);
        return lines;
    }
    LineStore<char16_t> lines;
    lines.Adopt(std::move(units), start);
    return lines;
}

LineList::LineList(std::size_t capacity) : capacity_(capacity)
{}

std::size_t LineList::Count() const
{
    return std::visit([](const auto &form) { return form.Count(); }, text_);
}

std::u16string LineList::Text() const
{
    std::u16string text;
    std::visit([&](const auto &form) { AppendText(form, text); }, text_);
    return text;
}

void LineList::SetText(std::u16string_view text)
{
    text_ = HeldText(text);
}

void LineList::Show(RunText &&shown)
{
    text_ = std::move(shown);
}
