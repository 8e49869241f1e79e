/*
 * Checks that a handle wrapper closes what it owns exactly once, through moves, release, explicit
 * close and destruction. The traits append each closed number to one vector shared by the tests,
 * so each test clears it first and then compares the closing order.
 */
#include "UniqueHandle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Handles that are numbers, 0 the none; what was closed is recorded, and closing 13 fails.
std::vector<int> closed;
struct CountedTraits
{
    using Handle = int;
    static int None() { return 0; }
    static bool IsValid(int handle) { return handle != 0; }
    static bool Close(int handle)
    {
        closed.push_back(handle);
        return handle != 13;
    }
};
using Counted = UniqueHandle<CountedTraits>;

TEST(UniqueHandle, ClosesEachHandleOnceWhoeverOwnsItLast)
{
    closed.clear();
    {
        Counted none;
        EXPECT_FALSE(none.valid());
        Counted first(1);
        Counted second(2);
        Counted moved(std::move(first));
        EXPECT_FALSE(first.valid());
        EXPECT_EQ(moved.get(), 1);
        second = std::move(moved); // closes 2
        EXPECT_EQ(closed, std::vector<int>{2});
        Counted released(3);
        EXPECT_EQ(released.release(), 3);
    }
    // Handle 1 passed from first to moved to second and is closed once, as second leaves the
    // scope. Handle 3 was released, so nobody closes it.
    EXPECT_EQ(closed, (std::vector<int>{2, 1}));
}

TEST(UniqueHandle, CloseReportsWhetherTheSystemCouldAndLeavesNone)
{
    closed.clear();
    Counted good(5);
    EXPECT_TRUE(good.close());
    EXPECT_FALSE(good.valid());
    EXPECT_TRUE(good.close()); // nothing left to close
    Counted bad(13);
    EXPECT_FALSE(bad.close());
    // A failed close gives up the handle too.
    EXPECT_FALSE(bad.valid());
    EXPECT_EQ(closed, (std::vector<int>{5, 13}));
}

} // namespace
