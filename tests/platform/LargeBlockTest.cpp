#include "platform/LargeBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kantorel::platform
{
namespace
{
void Fill (const LargeBlock& b, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        b[i] = (char) (i * 7 + 3);
}
bool Holds (const LargeBlock& b, size_t to)
{
    for (size_t i = 0; i < to; ++i)
        if (b[i] != (char) (i * 7 + 3))
            return false;
    return true;
}
} // namespace

TEST (LargeBlock, GrowingAndShrinkingKeepTheBytes)
{
    // From the heap into a mapping, a mapping grown by moving it, and back down.
    const size_t steps[] = { 100, 70000, 3 << 20, 9 << 20, 5000, 0, 2 << 20 };
    LargeBlock b;
    size_t held = 0;
    for (const size_t size : steps)
    {
        b.Resize (size, size % 2 == 0);
        ASSERT_EQ (b.Capacity(), size);
        held = std::min (held, size);
        EXPECT_TRUE (Holds (b, held)) << size;
        Fill (b, held, size);
        held = size;
    }
    LargeBlock moved (std::move (b));
    EXPECT_EQ (b.get(), nullptr);
    EXPECT_TRUE (Holds (moved, held));
}

TEST (LargeBlock, ReservedRoomGrowsInPlace)
{
    // A reader on another thread reads the block while it grows: it must not move.
    LargeBlock b;
    b.Resize (1000);
    Fill (b, 0, 1000);
    ASSERT_TRUE (b.Reserve (64 << 20));
    EXPECT_TRUE (Holds (b, 1000));
    const char* at = b.get();
    for (size_t size = 2 << 20; size <= (size_t) 64 << 20; size += 7 << 20)
    {
        b.Resize (size);
        b.Prefault (size - (1 << 20), 4 << 20); // clipped to the room
        EXPECT_EQ (b.get(), at) << size;
    }
    Fill (b, 1000, b.Capacity());
    EXPECT_TRUE (Holds (b, b.Capacity()));
}
} // namespace kantorel::platform
