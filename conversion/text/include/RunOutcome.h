#pragma once

#include "LineStore.h"
#include "SavedFile.h"

#include <cstddef>
#include <exception>
#include <variant>

// No text at all: nothing loaded yet, or a failed run's text that was not the file's.
struct NoText
{
    std::size_t Count() const { return 0; }
};

// A run's text, one type per form it is held in: ANSI code page bytes where every character
// has one of its own, else UTF-16, each as lines in memory; or the file a run saved, to read
// the converted text back from. What the memo shows after a run: the saved file, or, after a
// failure, the converted text as far as the run got with it, or no text where what was read
// is not the file's text.
using RunText = std::variant<NoText, LineStore<char>, LineStore<char16_t>, SavedFile>;

// What a run left: what the memo shows afterwards, and the failure that ended it, if any.
struct RunOutcome
{
    RunText shown;
    // None when the file was saved.
    std::exception_ptr failure;
};
