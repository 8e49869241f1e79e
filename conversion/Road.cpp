/*
 * Wraps a loaded text in its road: std::visit picks the RoadOf overload for the type held, and the
 * text is moved, not copied.
 */
#include "Road.h"

#include <utility>

namespace {

Road RoadOf(NarrowText &&text)
{
    return NarrowRoad(std::move(text));
}

Road RoadOf(TextInFile &&text)
{
    return InFileRoad(std::move(text));
}

Road RoadOf(WideText &&text)
{
    return WideRoad(std::move(text));
}

} // namespace

Road CountedRoad(LoadedText &&text)
{
    return std::visit([](auto &&loaded) { return RoadOf(std::move(loaded)); }, std::move(text.road));
}
