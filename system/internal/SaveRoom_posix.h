#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

// The largest file this process may write (RLIMIT_FSIZE): a write past it fails, and
// raises SIGXFSZ, whose default ends the program.
std::size_t LargestFileAllowed();

// Whether the file system holding fd has room for count more bytes, as far as it tells.
bool RoomFor(int fd, std::size_t count);

// Where nothing can be reserved (no fallocate: ext2, ext3, ext4 without extents): whether the
// file system has room for the file, as status tells of it, to take size bytes.
bool RoomToGrow(int fd, const struct stat &status, std::uint64_t size);
