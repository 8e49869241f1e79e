#pragma once

#include "FileReader.h"
#include "RawBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The bytes of a file opened by a FileReader, to be read after the reader is gone (and its
// lock with it, so that a run's save can take the file). The file stays open and is read
// where it is asked for, into the caller's own small buffer: a big file costs no memory,
// every byte is copied once from the page cache instead of being mapped page by page, and
// a file that another program shortens meanwhile makes a failed read, never a fault. On
// Windows the handle keeps the reader's sharing (other programs may read the file, none may
// write it) until CloseFile, since an open file cannot be replaced there.
// The bytes are the first Size() of the file, the size the reader saw when it opened it.
class FileContent
{
public:
    FileContent();
    // Throws std::bad_alloc when memory for the bytes cannot be had, and "Stream read
    // error" on a failing read.
    explicit FileContent(const FileReader &reader);
    ~FileContent();
    FileContent(FileContent &&other) noexcept;
    FileContent &operator=(FileContent &&other) noexcept;

    std::size_t Size() const { return size_; }

    // Whether the bytes are still those the reader saw: true where they are held in memory;
    // where they are read from the file, whether the file has kept its size and
    // modification time.
    bool Unchanged() const;

    // Lets the file go before a save replaces it (on Windows, where an open file cannot be
    // replaced; on Linux, where one open for reading keeps an overwrite in place from
    // keeping other programs out), and opens it again for more reads. The reopening throws
    // "Stream read error" where the file is no longer the one read, or cannot be opened with
    // the same sharing.
    void CloseFile();
    void ReopenFile();

    // Reads the count bytes at offset into target. Throws the changed error when another
    // program has shortened the file since, and "Stream read error" when a read fails.
    void Read(std::size_t offset, char *target, std::size_t count) const;

private:
    // The platform's part: reading through the descriptor, and closing it.
    void readHandle(std::size_t offset, char *target, std::size_t count) const;
    void closeHandle();
    void readWhole(const FileReader &reader);
    void release();

    std::size_t size_ = 0;
    FileAsRead::State read_;
    // A descriptor of the file's own, where the file is read as it is asked for.
    std::intptr_t handle_ = -1;
    // Where CloseFile let the file go: its name, and how it stood when this handle was had
    // (Windows: what ReopenFile must find again, the same file with the same content; on POSIX
    // the handle holds the file meanwhile, and it is compared with how it stood when read).
    std::string path_;
    FileAsRead::State opened_;
    // How ReopenFile shares the file (Windows), as the reader did.
    FileSharing sharing_ = FileSharing::Guarded;
    // What the bytes live in where the file is read whole.
    RawBuffer<char> copy_;
    // The file's first bytes, read once where the file is read as asked for: the text's
    // first lines and its layout are told from them, each without a read of its own.
    std::string head_;
    // The name the file was opened by, for the message of a file shortened since.
    std::string named_;
};
