#pragma once

#include "InFileRoad.h"
#include "NarrowRoad.h"
#include "OnePassRoad.h"
#include "TextFile.h"
#include "WideRoad.h"

#include <variant>

// The road of a run's text, as the load decided it. Each road tells the starts of the text's
// first lines (Starts), rewrites it into a RoadSink and saves it (Rewrite), and knows what a
// failed save leaves shown.
using Road = std::variant<InFileRoad, NarrowRoad, WideRoad, OnePassRoad>;

// The road of a text loaded whole or counted (see LoadText).
Road CountedRoad(LoadedText &&text);
