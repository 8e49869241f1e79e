#pragma once

#include <utility>

// A handle of our own, closed with its owner: a POSIX file descriptor, a Win32 handle, a
// search handle. Traits name the handle type, its none and how it closes:
//   struct Traits { using Handle = ...; static Handle None(); static bool IsValid(Handle);
//                   static bool Close(Handle); };
template <class Traits>
class UniqueHandle
{
public:
    using Handle = typename Traits::Handle;

    explicit UniqueHandle(Handle handle = Traits::None()) : handle_(handle) {}
    ~UniqueHandle()
    {
        if (valid())
            Traits::Close(handle_);
    }
    UniqueHandle(UniqueHandle &&other) noexcept : handle_(other.release()) {}
    UniqueHandle &operator=(UniqueHandle &&other) noexcept
    {
        UniqueHandle(std::move(other)).swap(*this);
        return *this;
    }
    void swap(UniqueHandle &other) noexcept { std::swap(handle_, other.handle_); }

    Handle get() const { return handle_; }
    bool valid() const { return Traits::IsValid(handle_); }
    Handle release() { return std::exchange(handle_, Traits::None()); }

    // Closes now, so that a failing close is seen: false when the system could not close it.
    bool close() { return !valid() || Traits::Close(release()); }

private:
    Handle handle_;
};
