#pragma once

#include "HeldTarget_posix.h"
#include "Pump.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The content of a save in place is kept, and copied, in blocks of this size.
inline constexpr std::size_t kKeptBlock = std::size_t(4) << 20;

// Writes bytes at offset of the open file fd, all of them; false with errno set where it cannot.
bool WriteAllAt(int fd, std::size_t offset, std::string_view bytes);

// The new content written over the held target in place, then flushed. A write lease, where
// one can be had (Linux), keeps another program's open or truncation of the file waiting
// from the write's last look at the file until Flush.
class InPlaceWrite
{
public:
    // largest: the size limit the save began under.
    InPlaceWrite(const HeldTarget &target, std::size_t largest) : target_(target), largest_(largest) {}
    ~InPlaceWrite() { releaseLease(); }
    InPlaceWrite(const InPlaceWrite &) = delete;
    InPlaceWrite &operator=(const InPlaceWrite &) = delete;

    // Overwrites the target with total bytes, which at(offset) gives from offset on, a piece
    // at a time, calling pump between the pieces.
    void Write(std::size_t total, const std::function<std::string_view(std::size_t)> &at,
               const Pump &pump);
    // The new content on disk; the lease goes.
    void Flush();

private:
    void releaseLease();
    void giveBackGrowth(std::uint64_t from, std::uint64_t to) const;
    std::string bytesBefore(std::uint64_t offset) const;

    const HeldTarget &target_;
    const std::size_t largest_;
    int leased_ = -1;
};
