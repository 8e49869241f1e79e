#include "RawBuffer.h"

#include "PageMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Below this, the heap serves; above, pages of the block's own.
constexpr std::size_t kMappedBytes = std::size_t(4) << 20;

bool IsMapped(std::size_t bytes)
{
    return bytes >= kMappedBytes;
}

} // namespace

void *ReallocateUnits(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    if (!block)
        oldBytes = 0;
    if (!IsMapped(newBytes)) {
        // Blocks only grow, so the old block is on the heap too.
        void *moved = std::realloc(block, newBytes);
        if (!moved)
            throw std::bad_alloc();
        return moved;
    }
    if (IsMapped(oldBytes))
        return RemapPages(block, oldBytes, newBytes);
    void *mapped = MapPages(newBytes);
    if (oldBytes)
        std::memcpy(mapped, block, oldBytes);
    std::free(block);
    return mapped;
}

void ReleaseUnits(void *block, std::size_t bytes)
{
    if (!block)
        return;
    if (IsMapped(bytes))
        UnmapPages(block, bytes);
    else
        std::free(block);
}
