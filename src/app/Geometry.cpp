/*
 * Points come in as integers, the arithmetic runs in float or double, and coordinates go back out
 * as integers. The overlap test is built in layers: a signed cross product tells the side of a
 * line, four such sides decide whether two segments cross, and polygons are compared edge by edge
 * before containment is tried. The scaling and the record insertion change the caller's storage in
 * place. The error state is a single object shared by its callers, so a code stored before a throw
 * can still be read after the catch.
 */
#include "app/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kantorel
{
bool IsPointNear (TPoint32 a, TPoint32 b, int tolerance)
{
    tolerance = std::min (tolerance, 6);
    // Widening to 64 bits before subtracting keeps coordinates at opposite ends of the int32 range
    // from overflowing.
    return std::llabs ((int64_t) a.y - b.y) <= tolerance && std::llabs ((int64_t) a.x - b.x) <= tolerance;
}

int32_t InterpolateLinear (TPoint32 p0, TPoint32 p1, int32_t x)
{
    if (p0.x == p1.x)
        return x == p0.x ? p0.y : p1.y;
    const float s = (float) (p1.y - p0.y) / (float) (p1.x - p0.x);
    // Anchored at p1 and truncated toward zero: (0,0) to (10,5) at x = 5 gives 5 - 2.5 = 2.5,
    // returned as 2. An x outside the two points extrapolates.
    return (int32_t) ((float) p1.y + (float) (x - p1.x) * s);
}

int32_t InterpolateLinearCoords (int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x)
{
    return InterpolateLinear ({ x0, y0 }, { x1, y1 }, x);
}

int FlattenBezier (int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   TPoint16* out, int capacity, int steps)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    steps = std::max (steps, 1);
    int n = 0;
    out[n++] = { (int16_t) x0, (int16_t) y0 };
    // The last slot is kept for the end point: capacity 3 with 8 steps yields the start, the point
    // at t = 1/8 and the end.
    for (int i = 1; i < steps && n < capacity - 1; ++i)
    {
        const double t = (double) i / steps, u = 1.0 - t;
        const double bx = u * u * u * x0 + 3 * t * u * u * x1 + 3 * t * t * u * x2 + t * t * t * x3;
        const double by = u * u * u * y0 + 3 * t * u * u * y1 + 3 * t * t * u * y2 + t * t * t * y3;
        out[n++] = { (int16_t) (int32_t) (bx + 0.5), (int16_t) (int32_t) (by + 0.5) };
    }
    if (n < capacity)
        out[n++] = { (int16_t) x3, (int16_t) y3 };
    return n;
}

namespace
{
float Cross (TPoint32 a, TPoint32 b, TPoint32 c)
{
    // The sign gives the side of line ab on which c lies, and zero means on it: (0,0), (10,0),
    // (0,5) gives 50.
    return (float) (b.x - a.x) * (float) (c.y - a.y) - (float) (b.y - a.y) * (float) (c.x - a.x);
}
} // namespace

bool SegmentsCross (TPoint32 p, TPoint32 q, TPoint32 r, TPoint32 s)
{
    const float d1 = Cross (p, q, r), d2 = Cross (p, q, s);
    // The comparisons are strict, so an r or s exactly on the line through p and q does not count
    // as a crossing.
    if (! ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)))
        return false;
    const float d3 = Cross (r, s, p), d4 = Cross (r, s, q);
    return (d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0) || (d3 == 0 && d4 == 0);
}

namespace
{
// True when point lies on the inner side of every edge of the polygon (either winding).
bool InsideConvex (const TPoint32* poly, int count, TPoint32 point)
{
    if (count < 3)
        return false;
    int positive = 0, negative = 0;
    for (int i = 0; i < count; ++i)
    {
        const float c = Cross (poly[i], poly[(i + 1) % count], point);
        if (c > 0)
            ++positive;
        else if (c < 0)
            ++negative;
        else
            return false;
    }
    return positive == count || negative == count;
}
} // namespace

bool PolygonsOverlap (const TPoint32* a, int countA, const TPoint32* b, int countB)
{
    if (a == nullptr || b == nullptr || countA <= 0 || countB <= 0)
        return false;
    for (int i = 0; i < countA; ++i)
        for (int j = 0; j < countB; ++j)
            if (SegmentsCross (a[i], a[(i + 1) % countA], b[j], b[(j + 1) % countB]))
                return true;
    // With no edges crossing, one polygon can only overlap the other by containing it, so one
    // vertex of each is enough to test.
    return InsideConvex (a, countA, b[0]) || InsideConvex (b, countB, a[0]);
}

void ScaleOldUnits (void* values, int count)
{
    auto* bytes = static_cast<uint8_t*> (values);
    for (int i = 0; i < count; ++i)
    {
        auto* p = bytes + 2 * i;
        // Bytes 0x00 0x78 read as 120 and become 500. The result is stored in machine order, so a
        // second pass over the same buffer would misread it on a little-endian machine.
        const auto v = (int16_t) (uint16_t) ((p[0] << 8) | p[1]);
        const auto scaled = (int16_t) (int32_t) ((float) v * 5.0f * 100.0f / 120.0f);
        std::memcpy (p, &scaled, 2);
    }
}

juce::Image GetTintedTile (const juce::Image& strip, int index)
{
    const int size = strip.getHeight();
    // A 64 by 16 strip holds tiles 0 to 3; index 4 would need a width of 80 and gives an empty
    // image.
    if (! strip.isValid() || size <= 0 || index < 0 || (int64_t) (index + 1) * size > strip.getWidth())
        return {};
    juce::Image tile (juce::Image::ARGB, size, size, true);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (strip.getPixelAt (index * size + x, y).getAlpha() != 0)
                tile.setPixelAt (x, y, juce::Colours::white);
    return tile;
}

uint8_t* InsertRecord14 (TRecordBuffer14& buffer, size_t offset, const uint8_t (&record)[14])
{
    offset = std::min (offset, buffer.data.size());
    try
    {
        buffer.data.insert (buffer.data.begin() + (std::ptrdiff_t) offset, record, record + 14);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // Counted only after the insertion succeeded. The insertion may move the storage, so the
    // address is taken afterwards and pointers obtained earlier must not be reused.
    ++buffer.count;
    return buffer.data.data() + offset;
}

ErrorState& Errors()
{
    static ErrorState state;
    return state;
}

void ThrowMemoryError()
{
    Errors().errorCode = 2;
    throw kErrorMemory;
}
} // namespace kantorel
