#include "RawBuffer.h"

#include "PageMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Below this, the heap serves; above, pages of the block's own.
constexpr std::size_t kMappedBytes = std::size_t(4) << 20;

// Heap blocks start on a cache line: some processors (AMD EPYC) copy a file's bytes into a
// block 16 bytes past one, the heap's own alignment, at a third of the speed. A block is taken
// a line longer from the heap, which still grows it in place (aligned blocks made it give
// back and take again each run's memory); the byte before its first line says how far back
// the heap's start is.
constexpr std::size_t kLine = 64;

bool IsMapped(std::size_t bytes)
{
    return bytes >= kMappedBytes;
}

unsigned char *HeapStart(void *block)
{
    auto *const line = static_cast<unsigned char *>(block);
    return line - line[-1];
}

// The first line past start: 16 to 64 bytes on, as the heap starts its blocks on multiples of 16.
unsigned char *FirstLine(unsigned char *start)
{
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    return start + (kLine - address % kLine);
}

// Grows a heap block, or takes one where block is null; its first oldBytes are kept.
void *GrowOnHeap(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    const std::ptrdiff_t oldOffset = block ? static_cast<unsigned char *>(block) - HeapStart(block) : 0;
    auto *const start = static_cast<unsigned char *>(std::realloc(block ? HeapStart(block) : nullptr, newBytes + kLine));
    if (!start)
        throw std::bad_alloc();
    unsigned char *const line = FirstLine(start);
    // The heap may have moved the block to a start of another distance from a line.
    if (oldBytes && line - start != oldOffset)
        std::memmove(line, start + oldOffset, oldBytes);
    // Written last: before the move, it could be a byte of the units kept.
    line[-1] = static_cast<unsigned char>(line - start);
    return line;
}

} // namespace

void *ReallocateUnits(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    if (!block)
        oldBytes = 0;
    if (!IsMapped(newBytes))
        // Blocks only grow, so the old block is on the heap too.
        return GrowOnHeap(block, oldBytes, newBytes);
    if (IsMapped(oldBytes))
        return RemapPages(block, oldBytes, newBytes);
    void *mapped = MapPages(newBytes);
    if (oldBytes)
        std::memcpy(mapped, block, oldBytes);
    ReleaseUnits(block, oldBytes);
    return mapped;
}

void ReleaseUnits(void *block, std::size_t bytes)
{
    if (!block)
        return;
    if (IsMapped(bytes))
        UnmapPages(block, bytes);
    else
        std::free(HeapStart(block));
}
