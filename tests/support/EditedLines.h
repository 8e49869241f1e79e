#pragma once

#include "AnsiCodePage.h"
#include "Exception.h"
#include "LineList.h"
#include "LineStore.h"
#include "RunOutcome.h"
#include "TextEncoding.h"
#include "Tuning.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// "List index out of bounds (<index>)"
inline Exception IndexError(std::size_t index)
{
    return Exception("List index out of bounds (" + std::to_string(index) + ")");
}

// A run's text edited a line at a time, as a text control's lines are: the reference run
// states a conversion with it, line by line, for the product's roads to be checked against.
// Held as the memo holds a text: a byte a character while every character has one in the ANSI
// code page, UTF-16 from the first line that needs it on.
class EditedLines
{
public:
    // A text as the memo would hold it after SetText.
    explicit EditedLines(std::u16string_view text) : EditedLines(HeldText(text)) {}

    // A saved file is read back into memory; no text is an empty one.
    explicit EditedLines(RunText &&text)
    {
        if (auto *wide = std::get_if<LineStore<char16_t>>(&text)) {
            lines_ = std::move(*wide);
        } else if (auto *narrow = std::get_if<LineStore<char>>(&text)) {
            lines_ = std::move(*narrow);
        } else if (auto *saved = std::get_if<SavedFile>(&text)) {
            const std::size_t gap = GapFor(saved->bytes);
            std::get<LineStore<char>>(lines_).Adopt(saved->ReadBack(gap), gap);
        }
    }

    std::size_t Count() const
    {
        return std::visit([](const auto &lines) { return lines.Count(); }, lines_);
    }

    std::u16string Text() const
    {
        std::u16string text;
        if (auto *wide = std::get_if<LineStore<char16_t>>(&lines_)) {
            text = wide->Front();
            text += wide->Back();
        } else {
            const auto &narrow = std::get<LineStore<char>>(lines_);
            AnsiCodePage::DecodeAppend(narrow.Front(), text);
            AnsiCodePage::DecodeAppend(narrow.Back(), text);
        }
        return text;
    }

    // Line index without its break. The view stays valid until the lines next change.
    // Throws "List index out of bounds (<index>)" for an index not below Count().
    std::u16string_view Get(std::size_t index)
    {
        checkIndex(index);
        if (auto *wide = std::get_if<LineStore<char16_t>>(&lines_))
            return wide->Line(index);
        scratch_.clear();
        AnsiCodePage::DecodeAppend(std::get<LineStore<char>>(lines_).Line(index), scratch_);
        return scratch_;
    }

    // Replaces the text of line index; the break after it stays. A text with breaks splits
    // into lines there and ends at a U+0000, as a text control's does.
    void Put(std::size_t index, std::u16string_view text)
    {
        checkIndex(index);
        if (std::any_of(text.begin(), text.end(),
                        [](char16_t unit) { return unit == u'\r' || unit == u'\n' || unit == u'\0'; })) {
            std::u16string whole = Text();
            std::size_t from = 0;
            for (std::size_t i = 0; i < index; ++i)
                from = whole.find(u"\r\n", from) + 2;
            const std::size_t to = std::min(whole.find(u"\r\n", from), whole.size());
            whole.replace(from, to - from, text);
            *this = EditedLines(whole);
            return;
        }
        if (auto *narrow = std::get_if<LineStore<char>>(&lines_)) {
            std::string bytes;
            if (NarrowExactly(text, bytes)) {
                narrow->Put(index, bytes);
                return;
            }
            // The line needs UTF-16: hold the whole text that way from now on.
            const std::u16string whole = Text();
            RawBuffer<char16_t> units;
            units.append(whole.data(), whole.size());
            lines_.emplace<LineStore<char16_t>>().Adopt(std::move(units), 0);
        }
        std::get<LineStore<char16_t>>(lines_).Put(index, text);
    }

    // Removes line index with the break that follows it. A last line without a following
    // break loses only its text; the break before it stays.
    void Delete(std::size_t index)
    {
        checkIndex(index);
        std::visit([&](auto &lines) { lines.Delete(index); }, lines_);
    }

    // Calls take(front, back) with the content exactly as held, as the two runs of units
    // around the gap: ANSI code page bytes, or UTF-16 where a character has no byte of its own.
    template <class Take>
    void WithHeldText(Take take)
    {
        std::visit([&](auto &lines) { take(lines.Front(), lines.Back()); }, lines_);
    }

    // The lines as a run leaves them, for the memo to show.
    RunText Release() &&
    {
        return std::visit([](auto &lines) -> RunText { return std::move(lines); }, lines_);
    }

private:
    void checkIndex(std::size_t index) const
    {
        if (index >= Count())
            throw IndexError(index);
    }

    std::variant<LineStore<char>, LineStore<char16_t>> lines_;
    std::u16string scratch_;
};
