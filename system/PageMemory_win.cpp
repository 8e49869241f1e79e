#include "PageMemory.h"

#include <cstring>
#include <new>
#include <windows.h>

// Pages from VirtualAlloc, so that a file's text of hundreds of megabytes does not fragment
// the heap and goes back whole on release.
void *MapPages(std::size_t bytes)
{
    void *block = ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void *RemapPages(void *block, std::size_t oldBytes, std::size_t newBytes)
{
    void *moved = MapPages(newBytes);
    std::memcpy(moved, block, oldBytes);
    UnmapPages(block, oldBytes);
    return moved;
}

void UnmapPages(void *block, std::size_t)
{
    ::VirtualFree(block, 0, MEM_RELEASE);
}
