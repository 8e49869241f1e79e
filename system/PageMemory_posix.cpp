#include "PageMemory.h"

#include <new>
#include <sys/mman.h>

// A file's text is hundreds of megabytes, and faulting it in as huge pages costs a fraction
// of small ones.
void *MapPages(std::size_t bytes)
{
    void *block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

void *RemapPages(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    void *moved = ::mremap(block, oldBytes, newBytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(moved, newBytes, MADV_HUGEPAGE);
    return moved;
}

void UnmapPages(void *block, std::size_t bytes)
{
    ::munmap(block, bytes);
}
