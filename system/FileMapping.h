#pragma once

#include "FileReader.h"
#include "RawBuffer.h"

#include <cstddef>
#include <memory>
#include <string_view>

// The bytes of a file opened by a FileReader, as one view that outlives the reader. Where
// the system can, the view maps the file's own pages, so a big file costs no private
// memory and no copy; elsewhere, or when the file cannot be mapped, the file is read into
// memory. The view covers the size the reader saw when it opened the file.
class FileMapping
{
public:
    FileMapping();
    // Throws std::bad_alloc when neither a mapping nor the memory to read the file into can
    // be had, and "Stream read error" on a failing read.
    explicit FileMapping(const FileReader &reader);
    ~FileMapping();
    FileMapping(FileMapping &&other) noexcept;
    FileMapping &operator=(FileMapping &&other) noexcept;

    std::string_view Bytes() const { return {data_, size_}; }

    // Whether the view still holds the file's bytes: false once another program has
    // shortened the mapped file, after which the view reads zeros where the file has gone.
    // Ask after reading, and take what was read as a failed read when it is false.
    bool Intact() const;

    // Gives the view up on a thread of its own where it is big: unmapping hundreds of
    // megabytes, and freeing the pages of a replaced file that only the view still held,
    // takes longer than a window may go without answering.
    static void ReleaseInBackground(FileMapping &&mapping);

private:
    void release();

    const char *data_ = nullptr;
    std::size_t size_ = 0;
    // What the bytes live in where the file is read rather than mapped.
    RawBuffer<char> copy_;
    // What tells whether a mapped file is still whole.
    struct Watch;
    std::unique_ptr<Watch> watch_;
};
