#pragma once

#include "UniqueHandle.h"

#include <unistd.h>

struct FileDescriptorTraits
{
    using Handle = int;
    static int None() { return -1; }
    static bool IsValid(int fd) { return fd >= 0; }
    static bool Close(int fd) { return ::close(fd) == 0; }
};

// A POSIX file descriptor of our own, closed with its owner.
using FileDescriptor = UniqueHandle<FileDescriptorTraits>;
