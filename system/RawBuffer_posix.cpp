#include "RawBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

// Below this, the heap serves; above, a mapping of its own. A file's text is hundreds of
// megabytes, and faulting it in as huge pages costs a fraction of small ones.
constexpr std::size_t kMappedBytes = std::size_t(4) << 20;

bool IsMapped(std::size_t bytes)
{
    return bytes >= kMappedBytes;
}

void *Map(std::size_t bytes)
{
    void *block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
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
    if (IsMapped(oldBytes)) {
        void *moved = ::mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(moved, newBytes, MADV_HUGEPAGE);
        return moved;
    }
    void *mapped = Map(newBytes);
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
        ::munmap(block, bytes);
    else
        std::free(block);
}
