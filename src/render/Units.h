#pragma once
// The units a score is measured in. A measure is divided into a fixed number of slots
// whatever its meter or width; offsets and sizes relative to the staff are stored in
// hundredths of a staff space and drawn in the drawing units of the current space size.

#include <cstdint>

namespace kantorel
{
// Horizontal slots of one measure: slot 0 is its first column, kSlotsPerMeasure its end.
constexpr int kSlotsPerMeasure = 1024;

// Hundredths of a staff space to drawing units, for a staff space of `space` units:
// (hundredths x space + 49) / 100 in integers.
constexpr int HundredthsToUnits (int hundredths, int space)
{
    return (int) (((int64_t) hundredths * space + 49) / 100);
}
} // namespace kantorel
