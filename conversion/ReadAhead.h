#pragma once

#include "FileText.h"
#include "RawBuffer.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

// A text read from its file in pieces, by a thread of its own a few pieces ahead of the one
// in use, so that copying the file from the system does not hold up the work on it. Where
// no thread can be had, each piece is read when it is asked for.
class ReadAhead
{
public:
    ReadAhead(const FileText &text, std::size_t pieceBytes);
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next piece, valid until the next call; empty after the last. Throws "Stream read
    // error" when the file no longer holds it, or no longer holds a text of single bytes.
    std::string_view Next();

    // Whether the piece Next returned last ends the text.
    bool AtEnd() const { return taken_ >= pieces_; }

private:
    static constexpr std::size_t kBuffers = 4;

    void readAll();
    std::string_view piece(std::size_t index) const;
    void read(std::size_t index);

    const FileText &text_;
    const std::size_t length_;
    const std::size_t pieceBytes_;
    const std::size_t pieces_;
    RawBuffer<char> buffers_[kBuffers];
    std::size_t taken_ = 0;  // pieces handed out

    // Shared with the reading thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t read_ = 0;  // pieces read
    std::size_t released_ = 0;  // pieces whose buffer may be read into again
    bool stopping_ = false;
    std::exception_ptr failure_;  // of piece read_
    std::thread thread_;
};
