#pragma once

#include "Capacity.h"
#include "LineStore.h"
#include "RawBuffer.h"
#include "RunOutcome.h"

#include <cstddef>
#include <string>
#include <string_view>

// The ordered list of lines the memo shows: the whole text in contiguous memory, without an
// allocation per line. A text whose every character has an ANSI code page byte of its own
// is held as those bytes, as a save writes it; any other text is held as UTF-16.
//
// The content is one text in which every line break is CR LF and that holds no U+0000. A
// text that ends with a line break does not count the empty line after that break; an empty
// text has no lines, a lone line break has one empty line.
class LineList
{
public:
    // The most characters the list takes, as a text control's limit.
    static constexpr std::size_t kDefaultCapacity = kMemoCapacity;

    explicit LineList(std::size_t capacity = kDefaultCapacity);

    std::size_t Capacity() const { return capacity_; }
    std::size_t Count() const;

    // Line index without its break. The view stays valid until the list next changes.
    // Throws "List index out of bounds (<index>)" for an index not below Count().
    std::u16string_view Get(std::size_t index);

    // Replaces the text of line index; the break after it stays. A text with breaks splits
    // into lines there and ends at a U+0000, as a text control's does.
    void Put(std::size_t index, std::u16string_view text);

    // Removes line index with the break that follows it. A last line without a following
    // break loses only its text; the break before it stays.
    void Delete(std::size_t index);

    // The whole content exactly as held.
    std::u16string Text() const;

    // Replaces the content with text, normalising its breaks and cutting it at a U+0000.
    void SetText(std::u16string_view text);

    // Calls take(front, back) with the content exactly as held, as the two runs of units
    // around the gap: ANSI code page bytes, or UTF-16 where a character has no byte of its own.
    template <class Take>
    void WithHeldText(Take take)
    {
        split();
        if (form_ == Form::Wide)
            take(wide_.Front(), wide_.Back());
        else
            take(narrow_.Front(), narrow_.Back());
    }

    // Replaces the content with what a run left.
    void Show(RunText &&shown);

private:
    // How the text is held; each method asks the form once.
    enum class Form {
        Narrow, // ANSI code page bytes in narrow_
        Wide,   // UTF-16 in wide_
        Saved,  // the bytes of the file saved_ names
    };

    void checkIndex(std::size_t index) const;
    // Makes a saved text a line store for the operations by line.
    void split();
    RawBuffer<char> readBack(std::size_t leading) const;
    void hold(Form form);
    void widen();

    std::size_t capacity_;
    Form form_ = Form::Narrow;
    LineStore<char> narrow_;
    LineStore<char16_t> wide_;
    SavedFile saved_;
    std::u16string scratch_;
};
