#pragma once

#include "FileContent.h"

#include <cstddef>

// How the units of a text are stored in its file.
enum class FileUnits { Bytes, Utf16Le, Utf16Be };

// A single-byte text read from its file where it is wanted: from byte start on, either the
// file's own bytes or its UTF-16 units, each narrowed to its ANSI code page byte as it is
// read. A view: the FileContent must outlive it.
class FileText
{
public:
    FileText(const FileContent &file, std::size_t start, FileUnits units = FileUnits::Bytes);

    // The text's length in units, the same in the file and once read; a final odd byte of a
    // UTF-16 file is no unit.
    std::size_t Length() const { return length_; }

    // The bytes Read needs for count units.
    std::size_t RoomFor(std::size_t count) const { return units_ == FileUnits::Bytes ? count : 2 * count; }

    // Reads the units [offset, offset + count) into room, which holds RoomFor(count) bytes,
    // and leaves their single bytes at its start. Returns false when a unit has no byte of
    // its own in the ANSI code page. Throws "Stream read error" when the file no longer
    // holds them.
    bool Read(std::size_t offset, std::size_t count, char *room) const;

private:
    const FileContent &file_;
    std::size_t start_;
    FileUnits units_;
    std::size_t length_;
};
