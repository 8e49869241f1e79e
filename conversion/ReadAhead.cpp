#include "ReadAhead.h"

#include "Exception.h"

#include <algorithm>
#include <system_error>

ReadAhead::ReadAhead(const FileText &text, std::size_t pieceBytes)
    : text_(text), length_(text.Length()), pieceBytes_(pieceBytes), pieces_((length_ + pieceBytes - 1) / pieceBytes)
{
    for (RawBuffer<char> &buffer : buffers_)
        buffer.resize(text.RoomFor(std::min(pieceBytes, length_)));
    if (pieces_ < 2)
        return;
    try {
        thread_ = std::thread([this] { readAll(); });
    } catch (const std::system_error &) {
        // Every piece is read where it is asked for.
    }
}

ReadAhead::~ReadAhead()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::string_view ReadAhead::piece(std::size_t index) const
{
    const std::size_t from = index * pieceBytes_;
    return {buffers_[index % kBuffers].data(), std::min(pieceBytes_, length_ - from)};
}

void ReadAhead::read(std::size_t index)
{
    const std::string_view bytes = piece(index);
    // A unit without a byte of its own was not there when the text was counted.
    if (!text_.Read(index * pieceBytes_, bytes.size(), buffers_[index % kBuffers].data()))
        throw ReadError();
}

void ReadAhead::readAll()
{
    std::unique_lock lock(mutex_);
    while (read_ < pieces_) {
        // The buffer of piece read_ held piece read_ - kBuffers, which must be done with.
        changed_.wait(lock, [&] { return stopping_ || read_ < released_ + kBuffers; });
        if (stopping_)
            return;
        const std::size_t index = read_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            read(index);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) {
            failure_ = failure;
            changed_.notify_all();
            return;
        }
        ++read_;
        changed_.notify_all();
    }
}

std::string_view ReadAhead::Next()
{
    if (taken_ >= pieces_)
        return {};
    const std::size_t index = taken_;
    if (!thread_.joinable()) {
        read(index);
    } else {
        std::unique_lock lock(mutex_);
        // The piece handed out before is done with.
        released_ = index;
        changed_.notify_all();
        changed_.wait(lock, [&] { return read_ > index || failure_; });
        if (read_ <= index)
            std::rethrow_exception(failure_);
    }
    ++taken_;
    return piece(index);
}
