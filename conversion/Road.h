#pragma once

#include "InFileRoad.h"
#include "NarrowRoad.h"
#include "OnePassRoad.h"
#include "TextFile.h"
#include "WideRoad.h"

#include <variant>

// How a caller asks its run to read the file: counted, the load counts the lines before the
// rewrite steps them (for a gauge of lines); or in one pass, rewriting as it reads a text that
// can be read where it is (for a gauge of bytes), any other text taking the counted road.
enum class RunPass { Counted, One };

// The road of a run's text, as the load decided it. Each road tells the starts of the text's
// first lines (Starts), rewrites it into a RoadSink and saves it (Rewrite), and knows what a
// failed save leaves shown.
using Road = std::variant<InFileRoad, NarrowRoad, WideRoad, OnePassRoad>;

// The road of a text loaded whole or counted (see LoadText).
Road CountedRoad(LoadedText &&text);
