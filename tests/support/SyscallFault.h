#pragma once

// Faults that a file system or the system would cause, made by a seccomp filter in the calling
// process (from then on, for good: call them in a child). False where no filter could be
// installed.

// Opening an unnamed file (O_TMPFILE) fails with err, as on a file system without them.
bool RefuseUnnamedFiles(int err);

// Setting an extended attribute or an ACL on an open file (fsetxattr) fails with err.
bool RefuseAttributeWrites(int err);

// Mapping a file (mmap of anything but anonymous memory) fails with err, as on a file
// system that cannot map or in an address space with no room for the file.
bool RefuseFileMappings(int err);

// Starting a thread fails, as in a process at its limit of threads; a new process can still be
// made.
bool RefuseThreads();
