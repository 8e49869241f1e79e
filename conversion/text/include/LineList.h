#pragma once

#include "Capacity.h"
#include "RunOutcome.h"

#include <cstddef>
#include <string>
#include <string_view>

// A text held in its form: normalised (every line break CR LF, cut at a U+0000), as ANSI
// code page bytes where every character has a byte of its own, else as UTF-16.
RunText HeldText(std::u16string_view text);

// The lines the memo shows: a run's text, held in memory in the form the run left it,
// without an allocation per line, or read back from the file it saved when it is asked for.
//
// A text that ends with a line break does not count the empty line after that break; an
// empty text has no lines, a lone line break has one empty line.
class LineList
{
public:
    // The most characters the list takes, as a text control's limit.
    static constexpr std::size_t kDefaultCapacity = kMemoCapacity;

    explicit LineList(std::size_t capacity = kDefaultCapacity);

    std::size_t Capacity() const { return capacity_; }
    std::size_t Count() const;

    // The whole content exactly as held, as UTF-16.
    std::u16string Text() const;

    // Replaces the content with text, normalising its breaks and cutting it at a U+0000.
    void SetText(std::u16string_view text);

    // Replaces the content with what a run left.
    void Show(RunText &&shown);

private:
    std::size_t capacity_;
    RunText text_;
};
