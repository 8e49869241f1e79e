#pragma once

#include "LineStore.h"

#include <cstddef>
#include <exception>
#include <string>
#include <variant>

// A file as a run saved it: the memo reads its text back from there when it is asked for.
struct SavedFile
{
    std::string path; // absolute
    std::size_t bytes = 0;
    std::size_t lines = 0;
};

// What the memo shows after a run. Saved: the file to read the converted text back from.
// Failed: the converted text, as far as the run got with it, or nothing where what was read
// is not the file's text.
using RunText = std::variant<std::monostate, LineStore<char>, LineStore<char16_t>, SavedFile>;

// What a run left: what the memo shows afterwards, and the failure that ended it, if any.
struct RunOutcome
{
    RunText shown;
    // None when the file was saved.
    std::exception_ptr failure;
};
