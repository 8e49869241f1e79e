#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Moves a block to a larger size, keeping its bytes; big blocks live in their own
// mappings backed by huge pages where the system offers them. Throws std::bad_alloc.
void *ReallocateUnits(void *block, std::size_t oldBytes, std::size_t newBytes);
void ReleaseUnits(void *block, std::size_t bytes);

// A growable array of plain units that never initialises what it allocates: the whole
// text of a big file passes through one of these, and zero-filling it first would be a
// second pass over hundreds of megabytes. A big block grows by remapping its pages instead
// of copying them; a small one starts on a cache line.
template <class T>
class RawBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    RawBuffer() = default;
    RawBuffer(const RawBuffer &) = delete;
    RawBuffer &operator=(const RawBuffer &) = delete;
    RawBuffer(RawBuffer &&other) noexcept { swap(other); }
    RawBuffer &operator=(RawBuffer &&other) noexcept
    {
        RawBuffer(std::move(other)).swap(*this);
        return *this;
    }
    ~RawBuffer() { ReleaseUnits(data_, capacity_ * sizeof(T)); }

    T *data() { return data_; }
    const T *data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T &operator[](std::size_t i) { return data_[i]; }
    const T &operator[](std::size_t i) const { return data_[i]; }

    // Throws std::bad_alloc when the memory cannot be had.
    void reserve(std::size_t count)
    {
        if (count <= capacity_)
            return;
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        data_ = static_cast<T *>(ReallocateUnits(data_, capacity_ * sizeof(T), count * sizeof(T)));
        capacity_ = count;
    }

    // New units are left uninitialised.
    void resize(std::size_t count)
    {
        reserve(count);
        size_ = count;
    }

    void append(const T *units, std::size_t count)
    {
        if (size_ + count > capacity_)
            reserve(growth(size_ + count));
        if (count)
            std::memcpy(data_ + size_, units, count * sizeof(T));
        size_ += count;
    }

    void clear() { size_ = 0; }

    void swap(RawBuffer &other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

private:
    std::size_t growth(std::size_t needed) const
    {
        const std::size_t doubled = capacity_ + capacity_ / 2 + 16;
        return doubled > needed ? doubled : needed;
    }

    T *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
