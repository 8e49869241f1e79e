#include "RawBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <windows.h>

namespace {

// Below this, the heap serves; above, pages of their own from VirtualAlloc, so a file's
// text of hundreds of megabytes does not fragment the heap and goes back whole on release.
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
    void *mapped = ::VirtualAlloc(nullptr, newBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!mapped)
        throw std::bad_alloc();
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
        ::VirtualFree(block, 0, MEM_RELEASE);
    else
        std::free(block);
}
