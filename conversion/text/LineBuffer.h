#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The ordered list of lines that a conversion run reads, overwrites and shortens.
//
// The content is one text in which every line break is CR LF and that holds no U+0000.
// A text that ends with a line break does not count the empty line after that break; an
// empty text has no lines, a lone line break has one empty line.
class LineBuffer
{
public:
    virtual ~LineBuffer() = default;

    virtual std::size_t Count() const = 0;

    // Line index without its break. The view stays valid until the buffer next changes.
    // Throws "List index out of bounds (<index>)" for an index not below Count().
    virtual std::u16string_view Get(std::size_t index) = 0;

    // Replaces the text of line index; the break after it stays.
    virtual void Put(std::size_t index, std::u16string_view text) = 0;

    // Removes line index with the break that follows it. A last line without a following
    // break loses only its text; the break before it stays.
    virtual void Delete(std::size_t index) = 0;

    // The whole content exactly as held.
    virtual std::u16string Text() const = 0;

    // Replaces the content with the decoded, CR LF normalised text of the file.
    virtual void LoadFromFile(const std::string &fileName) = 0;

    // Writes the content to the file in the ANSI code page, without a byte-order mark.
    virtual void SaveToFile(const std::string &fileName) = 0;

    // The load that starts a run: LoadFromFile, calling idle now and then while a big file
    // is read, so that a window goes on answering. The default only loads.
    virtual void LoadForRun(const std::string &fileName, const std::function<void()> &idle);

    // The rest of a run: for each line a from 1 to Count() - 1, in order, puts ConvertLine of
    // line a into line a - 1 and calls step(); then deletes the last line and saves over
    // the file. idle may be called between the pieces of a long save. The default does just
    // that through Get, Put, Delete and SaveToFile; a buffer may do the same its own way, as
    // long as the outcome and its failures are the same, and step() comes once for each
    // line, in order; the steps for a few thousand lines may come together after them.
    virtual void RewriteAndSave(const std::string &fileName, const std::function<void()> &step,
                                const std::function<void()> &idle);
};
