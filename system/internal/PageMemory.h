#pragma once

#include <cstddef>

// Pages of memory of their own, for the big blocks of a RawBuffer: each platform's part.
// Each throws std::bad_alloc when the system has none to give.
void *MapPages(std::size_t bytes);
// The block's first oldBytes moved into newBytes of pages, maybe at another address.
void *RemapPages(void *block, std::size_t oldBytes, std::size_t newBytes);
void UnmapPages(void *block, std::size_t bytes);
