#pragma once

#include <unistd.h>
#include <utility>

// A POSIX file descriptor of our own, closed with its owner.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.release()) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        FileDescriptor(std::move(other)).swap(*this);
        return *this;
    }
    void swap(FileDescriptor &other) noexcept { std::swap(fd_, other.fd_); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    // Closes now, so that a failing close is seen; returns false then.
    bool Close() { return ::close(release()) == 0; }

private:
    int fd_;
};
