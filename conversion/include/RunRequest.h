#pragma once

#include "LayoutCheck.h"
#include "TextFile.h"

#include <cstddef>
#include <functional>
#include <memory>

class SafeFileWriter;

// How a caller asks its run to read the file: counted, the load counts the lines before the
// rewrite steps them (for a gauge of lines); or in one pass, rewriting as it reads a text that
// can be read where it is (for a gauge of bytes), any other text taking the counted road.
enum class RunPass { Counted, One };

// Whether a run goes on with the text it loaded, told from the starts of its first lines.
using ProceedCheck = std::function<bool(const LineStarts &starts)>;

// Changes a text as loaded before a run goes on with it: a test takes a text out of its file
// or its free room, so that small inputs take the roads big ones do.
using TextReshape = std::function<void(LoadedText &text)>;

// Takes a run's save once its new content is all written, with the count of bytes, to commit
// it later together with other files' saves (see SaveBatch).
using SaveHandOff = std::function<void(std::unique_ptr<SafeFileWriter> save, std::size_t bytes)>;
