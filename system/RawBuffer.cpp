#include "RawBuffer.h"

#include "PageMemory.h"

#include <cstring>
#include <new>

namespace {

// Below this, the heap serves; above, pages of the block's own.
constexpr std::size_t kMappedBytes = std::size_t(4) << 20;

// Heap blocks start on a cache line: the system copies a file's bytes into a block that
// starts 16 bytes past one (the heap's own alignment) at a third of the speed on some
// processors (AMD EPYC: 160 ms against 50 ms for 333 MB in pieces of 256 KiB).
constexpr std::align_val_t kHeapAlignment{64};

bool IsMapped(std::size_t bytes)
{
    return bytes >= kMappedBytes;
}

} // namespace

void *ReallocateUnits(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    if (!block)
        oldBytes = 0;
    // Blocks only grow: a mapped block stays mapped.
    if (IsMapped(oldBytes))
        return RemapPages(block, oldBytes, newBytes);
    void *moved = IsMapped(newBytes) ? MapPages(newBytes) : ::operator new(newBytes, kHeapAlignment);
    if (oldBytes)
        std::memcpy(moved, block, oldBytes);
    ReleaseUnits(block, oldBytes);
    return moved;
}

void ReleaseUnits(void *block, std::size_t bytes)
{
    if (!block)
        return;
    if (IsMapped(bytes))
        UnmapPages(block, bytes);
    else
        ::operator delete(block, kHeapAlignment);
}
