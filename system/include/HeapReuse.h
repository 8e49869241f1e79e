#pragma once

// Lets the heap keep the memory a run gives back, for the next run to take again. Converting
// a folder frees and takes again blocks of a few hundred kilobytes for every file; a heap that
// hands them back to the system at once pays for every page again (on a virtual machine a
// page's first touch is slow), which cost a folder of small files more than its conversion.
// Call before any thread starts. On Windows, where saves are not batched, the heap keeps
// its own rules.
void KeepFreedHeapForReuse();
