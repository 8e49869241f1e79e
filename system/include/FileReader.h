#pragma once

#include "RawBuffer.h"
#include "SaveTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file opened for reading, shared with other readers only, so that no writer
// changes it while it is read (unless the program holds it itself, see FileSharing). Never blocks: a folder, pipe or device is refused, as is a
// file that another process holds open (POSIX: locked with flock, lockf or fcntl) for
// writing. The file's identity is noted as it is opened, for the save that follows.
class FileReader
{
public:
    // Throws "Cannot open file ..." when the file cannot be opened and locked.
    explicit FileReader(const std::string &path, FileSharing sharing = FileSharing::Guarded);
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // The size when the file was opened.
    std::size_t Size() const { return size_; }

    // The path it was opened by and which file that was, as it stood then: what a save of
    // its new content replaces.
    const SaveTarget &Target() const { return target_; }

    // Reads up to count bytes from offset into target; returns the number read.
    std::size_t ReadAt(std::size_t offset, char *target, std::size_t count) const;

    // Reads the whole file into buffer after `leading` uninitialised bytes.
    // Throws "Stream read error" on a failing read and std::bad_alloc without memory.
    void ReadAll(RawBuffer<char> &buffer, std::size_t leading = 0) const;

private:
    friend class FileContent;

    // A descriptor on POSIX, a HANDLE on Windows; -1 is neither.
    std::intptr_t handle_ = -1;
    std::size_t size_ = 0;
    SaveTarget target_;
};
