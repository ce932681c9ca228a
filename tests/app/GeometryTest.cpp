/*
 * Checks point, line, curve and polygon helpers, the rescaling of stored units, tile tinting and
 * the 14-byte record buffer against small results worked out by hand. The tests share no fixture
 * and may run in any order, since each builds its own input.
 */
#include "app/Geometry.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;

TEST (Geometry, PointNearAndInterpolation)
{
    EXPECT_TRUE (IsPointNear ({ 0, 0 }, { 6, -6 }, 20));  // tolerance limited to 6
    // The tolerance of 20 is cut to 6, so a distance of 7 on one axis is already too far.
    EXPECT_FALSE (IsPointNear ({ 0, 0 }, { 7, 0 }, 20));
    EXPECT_TRUE (IsPointNear ({ 5, 5 }, { 7, 3 }, 2));
    // With both ends at x = 10 there is no slope to divide by: x up to 10 gives the first y,
    // beyond it the second.
    EXPECT_EQ (InterpolateLinear ({ 10, 5 }, { 10, 9 }, 10), 5);
    EXPECT_EQ (InterpolateLinear ({ 10, 5 }, { 10, 9 }, 11), 9);
    EXPECT_EQ (InterpolateLinear ({ 0, 0 }, { 10, 100 }, 5), 50);
    EXPECT_EQ (InterpolateLinearCoords (0, 0, 3, 10, 1), 3); // 10 + (1 - 3) * 3.33 = 3.33 -> 3
    // -10 + (1 - 3) * -3.33 = -3.33, which rounding down would turn into -4.
    EXPECT_EQ (InterpolateLinearCoords (0, 0, 3, -10, 1), -3); // truncated toward zero
}

TEST (Geometry, FlattenBezier)
{
    TPoint16 pts[16];
    EXPECT_EQ (FlattenBezier (0, 0, 10, 0, 20, 0, 30, 0, pts, 16, 1), 2);
    EXPECT_EQ (pts[0].x, 0);
    EXPECT_EQ (pts[1].x, 30);
    // The last argument counts steps, so 3 steps give 4 points, both ends included.
    EXPECT_EQ (FlattenBezier (0, 0, 10, 0, 20, 0, 30, 0, pts, 16, 3), 4);
    EXPECT_EQ (pts[1].x, 10);
    EXPECT_EQ (pts[2].x, 20);
    EXPECT_EQ (pts[3].x, 30);
    // Never more points than the array holds; the end point is kept.
    EXPECT_EQ (FlattenBezier (0, 0, 0, 0, 0, 0, 9, 9, pts, 3, 10), 3);
    EXPECT_EQ (pts[2].x, 9);
}

TEST (Geometry, SegmentsAndPolygons)
{
    EXPECT_TRUE (SegmentsCross ({ 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }));
    EXPECT_FALSE (SegmentsCross ({ 0, 0 }, { 10, 0 }, { 0, 5 }, { 10, 5 }));
    const TPoint32 big[] = { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const TPoint32 small[] = { { 40, 40 }, { 60, 40 }, { 60, 60 }, { 40, 60 } };
    const TPoint32 away[] = { { 200, 200 }, { 210, 200 }, { 210, 210 }, { 200, 210 } };
    const TPoint32 across[] = { { 90, 40 }, { 120, 40 }, { 120, 60 }, { 90, 60 } };
    // No edges cross when one square lies inside the other, so containment has to count as overlap
    // in either argument order.
    EXPECT_TRUE (PolygonsOverlap (big, 4, small, 4));
    EXPECT_TRUE (PolygonsOverlap (small, 4, big, 4));
    EXPECT_FALSE (PolygonsOverlap (big, 4, away, 4));
    EXPECT_TRUE (PolygonsOverlap (big, 4, across, 4));
}

TEST (Geometry, ScaleOldUnits)
{
    // The values are stored high byte first: 0x0078 is 120 and becomes 500, a factor of 25/6;
    // 0xFF88 is -120. The results are read back in the machine's own order.
    uint8_t bytes[] = { 0x00, 0x78, 0xFF, 0x88, 0x00, 0x00 };
    ScaleOldUnits (bytes, 3);
    int16_t v[3];
    std::memcpy (v, bytes, 6);
    EXPECT_EQ (v[0], 500);
    EXPECT_EQ (v[1], -500);
    EXPECT_EQ (v[2], 0);
}

TEST (Geometry, TintedTile)
{
    juce::Image strip (juce::Image::ARGB, 30, 10, true);
    // Tiles are 10 wide, so x = 12 is column 2 of tile 1. Its faint red must come out opaque
    // white, while empty pixels stay transparent.
    strip.setPixelAt (12, 3, juce::Colour (0x40ff0000));
    auto tile = GetTintedTile (strip, 1);
    ASSERT_TRUE (tile.isValid());
    EXPECT_EQ (tile.getWidth(), 10);
    EXPECT_EQ (tile.getPixelAt (2, 3).getARGB(), 0xffffffffu);
    EXPECT_EQ (tile.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_FALSE (GetTintedTile (strip, 3).isValid());
    EXPECT_FALSE (GetTintedTile (strip, -1).isValid());
}

TEST (Geometry, InsertRecordAndMemoryError)
{
    TRecordBuffer14 buffer;
    uint8_t a[14] = { 1 }, b[14] = { 2 }, c[14] = { 3 };
    InsertRecord14 (buffer, 0, a);
    InsertRecord14 (buffer, 14, c);
    // Offsets are in bytes: inserting b at 14 pushes c on to 28.
    auto* p = InsertRecord14 (buffer, 14, b);
    ASSERT_NE (p, nullptr);
    EXPECT_EQ (buffer.count, 3);
    EXPECT_EQ (buffer.data[0], 1);
    EXPECT_EQ (buffer.data[14], 2);
    EXPECT_EQ (buffer.data[28], 3);
    InsertRecord14 (buffer, 9999, a); // past the end: appended
    EXPECT_EQ (buffer.data.size(), 56u);

    try
    {
        ThrowMemoryError();
        FAIL();
    }
    catch (const TError& e)
    {
        EXPECT_EQ (e, kErrorMemory);
    }
    // The error code is recorded as well as thrown.
    EXPECT_EQ (Errors().errorCode, 2);
}
