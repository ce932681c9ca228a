#pragma once
// Small geometric functions on integer coordinates, cubic-curve flattening, the scaling of
// 16-bit values of older files, tinted icon tiles from strip images, the insertion into
// buffers of 14-byte records and the shared out-of-memory error.

#include "settings/ChunkReader.h" // TError, the failure code readers and tasks throw

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
struct TPoint32
{
    int32_t x = 0, y = 0;
};
struct TPoint16
{
    int16_t x = 0, y = 0;
};

// Tolerance is limited to 6.
bool IsPointNear (TPoint32 a, TPoint32 b, int tolerance);
int32_t InterpolateLinear (TPoint32 p0, TPoint32 p1, int32_t x);
int32_t InterpolateLinearCoords (int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x);
// Writes steps + 1 points (start, inner points, end) into out, at most capacity; returns the count.
int FlattenBezier (int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   TPoint16* out, int capacity, int steps);
bool SegmentsCross (TPoint32 p, TPoint32 q, TPoint32 r, TPoint32 s);
// Both polygons convex, closed, of the same winding.
bool PolygonsOverlap (const TPoint32* a, int countA, const TPoint32* b, int countB);
// Big-endian int16 values replaced in place by v * 500 / 120 in the machine's order.
void ScaleOldUnits (void* values, int count);
// Tile k of a strip of square tiles, every pixel that is not fully transparent made opaque
// white; an empty image for a tile outside the strip.
juce::Image GetTintedTile (const juce::Image& strip, int index);

// A growable buffer of 14-byte records.
struct TRecordBuffer14
{
    std::vector<uint8_t> data;
    int count = 0;
};
// Inserts record before the record at byte offset (clamped to the end); returns the
// address of the inserted record, or null when the buffer cannot grow.
uint8_t* InsertRecord14 (TRecordBuffer14& buffer, size_t offset, const uint8_t (&record)[14]);

struct ErrorState
{
    int32_t errorCode = 0; // the last task or file error code; 2 is out of memory
    void Reset() { errorCode = 0; }
};
ErrorState& Errors();
// Sets the error code to 2 and throws TError 2 (kErrorMemory).
[[noreturn]] void ThrowMemoryError();
} // namespace kantorel
