#pragma once

#include "FileContent.h"
#include "FileAsRead.h"
#include "FileText.h"
#include "LineBuffer.h"
#include "LineStore.h"
#include "RawBuffer.h"

#include <cstddef>
#include <string>
#include <string_view>

// The plain-list line buffer: the whole text in contiguous memory, without an allocation
// per line. A text whose every character has an ANSI code page byte of its own is held as
// those bytes, which is also how it is saved; any other text is held as UTF-16.
//
// A run over a single-byte text never splits it into lines: the text stays where the load
// left it (in the file itself where its bytes need no change, read a piece at a time), and
// the rewrite goes from it straight to the new file. Afterwards the list holds the saved file's text, and reads it back
// from the file the first time anything but Count asks for it.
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
    void LoadForRun(const std::string &fileName, const std::function<void()> &idle) override;
    void RewriteAndSave(const std::string &fileName, const std::function<void()> &step,
                        const std::function<void()> &idle) override;

    // Replaces the content with text, normalising its breaks and cutting it at a U+0000.
    void SetText(std::u16string_view text);

    // Whether the text is held as UTF-16, and the lines as a store, for tests of the store.
    bool IsWide() const { return form_ == Form::Wide; }
    LineStore<char> &NarrowStore()
    {
        split();
        return narrow_;
    }

private:
    // How the text is held; each method asks the form once.
    enum class Form {
        Narrow, // ANSI code page bytes in narrow_
        Wide,   // UTF-16 in wide_
        Whole,  // ANSI code page bytes in whole_, not yet split into lines
        Saved,  // the bytes of the file saved_ names
    };

    // A single-byte text as loaded: read from the file from fileStart on where it is wanted
    // (inFile), or a decoded copy after free room.
    struct WholeText
    {
        bool inFile = false;
        FileContent file;
        std::size_t fileStart = 0;
        FileUnits fileUnits = FileUnits::Bytes;
        RawBuffer<char> copy;
        std::size_t start = 0;
        std::string_view text; // in copy
        std::size_t lines = 0;

        FileText InFile() const { return FileText(file, fileStart, fileUnits); }
        std::size_t Length() const { return inFile ? InFile().Length() : text.size(); }
    };

    // What a run saved, to read back when the lines are wanted.
    struct SavedText
    {
        std::string path;
        std::size_t bytes = 0;
        std::size_t lines = 0;
    };

    void checkIndex(std::size_t index) const;
    // Makes the text a line store, Narrow or Wide, for the operations by line.
    void split();
    RawBuffer<char> readBack(std::size_t leading) const;
    // The whole text after leading free units; without it where the file no longer holds it.
    RawBuffer<char> readWhole(std::size_t leading) const;
    void hold(Form form);
    void widen();
    void load(const std::string &fileName, const std::function<void()> &idle);
    void rewriteWhole(const std::string &fileName, const FileAsRead &read, const std::function<void()> &step,
                      const std::function<void()> &idle);

    std::size_t capacity_;
    Form form_ = Form::Narrow;
    LineStore<char> narrow_;
    LineStore<char16_t> wide_;
    WholeText whole_;
    SavedText saved_;
    // The file a run loaded, which its save replaces only as it was read.
    FileAsRead read_;
    std::u16string scratch_;
};
