#pragma once

#include <cstddef>

// Watches the pages of a file mapping, so that the file being shortened under it by a
// program that ignores the lock makes no read fault (SIGBUS) that ends the process: a read
// past the file's new end gets pages of zeros from there to the mapping's end instead,
// and Vanished() tells that the bytes read are not the file's. Faults outside every watched
// mapping go to whatever handled SIGBUS before.
class VanishingPages
{
public:
    // Watches [begin, begin + size). Throws std::bad_alloc when no more mappings can be
    // watched or the handler cannot be set.
    VanishingPages(const void *begin, std::size_t size);
    // Call after the mapping is gone.
    ~VanishingPages();
    VanishingPages(const VanishingPages &) = delete;
    VanishingPages &operator=(const VanishingPages &) = delete;

    bool Vanished() const;

private:
    std::size_t slot_;
};
