#include "RawBuffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

// Growth crosses from heap blocks to mappings of their own; the units kept must survive
// every move.
TEST(RawBuffer, KeepsItsUnitsAcrossGrowth)
{
    const std::size_t sizes[] = {10, 100000, 3 << 20, 8 << 20, 64 << 20};
    RawBuffer<char16_t> buffer;
    std::size_t filled = 0;
    for (const std::size_t size : sizes) {
        buffer.reserve(size);
        buffer.resize(size);
        for (std::size_t i = filled; i < size; ++i)
            buffer[i] = static_cast<char16_t>(i * 7);
        filled = size;
        for (std::size_t i = 0; i < size; i += 997)
            ASSERT_EQ(buffer[i], static_cast<char16_t>(i * 7)) << "size " << size << " unit " << i;
    }
}

// Every piece a file is read into starts on a cache line, whatever its size and however it
// grew: the system copies into a block 16 bytes past one at a third of the speed.
TEST(RawBuffer, StartsOnACacheLine)
{
    const std::size_t sizes[] = {1, 24, 4096, 256 << 10, (256 << 10) + 1, 3 << 20, 8 << 20};
    RawBuffer<char> grown;
    for (const std::size_t size : sizes) {
        RawBuffer<char> fresh;
        fresh.resize(size);
        grown.resize(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fresh.data()) % 64, 0u) << "size " << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grown.data()) % 64, 0u) << "grown to " << size;
    }
}

// A heap block grown by the heap may move to a start another distance from a line: the
// units move with it, every one of them.
TEST(RawBuffer, KeepsEveryUnitWhenGrowingOnTheHeap)
{
    RawBuffer<char> buffer;
    RawBuffer<char> other;
    for (std::size_t size = 1; size < 20000; size += 1 + size / 8) {
        const std::size_t kept = buffer.size();
        buffer.resize(size);
        for (std::size_t i = kept; i < size; ++i)
            buffer[i] = static_cast<char>('a' + i % 23);
        // Another block between growths makes the heap move this one.
        other.resize(size);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(buffer[i], static_cast<char>('a' + i % 23)) << "size " << size << " unit " << i;
    }
}

TEST(RawBuffer, AppendsAndMovesOwnership)
{
    RawBuffer<char> buffer;
    for (int i = 0; i < 100000; ++i) {
        const char letter = static_cast<char>('a' + i % 26);
        buffer.append(&letter, 1);
    }
    buffer.append("xyz", 3);
    RawBuffer<char> moved(std::move(buffer));
    EXPECT_EQ(buffer.size(), 0u);
    ASSERT_EQ(moved.size(), 100003u);
    EXPECT_EQ(moved[26], 'a');
    EXPECT_EQ(moved[100002], 'z');
}

} // namespace
