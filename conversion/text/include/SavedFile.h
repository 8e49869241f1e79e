#pragma once

#include "RawBuffer.h"

#include <cstddef>
#include <string>

// A file as a run saved it: the memo reads its text back from there when it is asked for.
struct SavedFile
{
    std::string path; // absolute
    std::size_t bytes = 0;
    std::size_t lines = 0;

    std::size_t Count() const { return lines; }

    // The file's bytes after leading free units. Should another program have changed the
    // file since the save, what it holds is not the saved text: only the free units come back.
    RawBuffer<char> ReadBack(std::size_t leading = 0) const;
};
