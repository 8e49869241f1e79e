#include "HeapReuse.h"

#include <cstdlib> // tells __GLIBC__

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    // Each growth of a heap takes this much more than asked for, and each heap keeps as much
    // free at its top when blocks are given back.
    ::mallopt(M_TOP_PAD, 16 << 20);
#endif
}
