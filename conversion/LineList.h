#pragma once

#include "LineBuffer.h"
#include "LineStore.h"

#include <cstddef>
#include <string>

// The plain-list line buffer: the whole text in contiguous memory, without an allocation
// per line. A text whose every character has an ANSI code page byte of its own is held as
// those bytes, which is also how it is saved; any other text is held as UTF-16.
class LineList : public LineBuffer
{
public:
    // The most characters the buffer takes, as a text control's limit.
    static constexpr std::size_t kDefaultCapacity = 0x7FFFFFFF;

    explicit LineList(std::size_t capacity = kDefaultCapacity);

    std::size_t Count() const override;
    std::u16string_view Get(std::size_t index) override;
    void Put(std::size_t index, std::u16string_view text) override;
    void Delete(std::size_t index) override;
    std::u16string Text() const override;
    void LoadFromFile(const std::string &fileName) override;
    void SaveToFile(const std::string &fileName) override;

    // Replaces the content with text, normalising its breaks and cutting it at a U+0000.
    void SetText(std::u16string_view text);

    // Direct access for the conversion's inner loop: exactly one of the two is in use.
    bool IsWide() const { return wide_; }
    LineStore<char> &NarrowStore() { return narrow_; }
    LineStore<char16_t> &WideStore() { return wideStore_; }

private:
    void checkIndex(std::size_t index) const;

    std::size_t capacity_;
    bool wide_ = false;
    LineStore<char> narrow_;
    LineStore<char16_t> wideStore_;
    std::u16string scratch_;
};
