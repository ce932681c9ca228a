#pragma once
// The tempo map of a score: its tempo points in ascending clock order (no two at one
// clock), built from the tempo marks of the measures' own item lists and the ramps of
// tempo-change expressions. From it come each measure's start time in milliseconds and
// the length of the score. Time of a span: clocks x 12500 / quarter-note rate ms.

#include "items/BarItem.h"

#include <functional>
#include <vector>

namespace kantorel
{
class CItemBuffer;

#pragma pack(push, 2)
struct TTempoPoint
{
    int16_t bar;   // measure that holds the point
    int32_t clock; // absolute clock
    int32_t rate;  // quarter-note rate; 0 marks a measure start that inherits the rate before
    int32_t tempo; // tempo as written, for display
};
#pragma pack(pop)
static_assert (sizeof (TTempoPoint) == 14);

class TTempoMap
{
public:
    // Inserts the point, or overwrites rate and tempo of the point at that clock (its bar
    // stays). False only when memory for a new point cannot be had.
    bool SetPoint (int bar, int clock, int rate, int tempo);
    bool HasPointAt (int clock) const;
    void Clear() { points.clear(); }
    int Count() const { return (int) points.size(); }
    int64_t LengthInBytes() const { return (int64_t) points.size() * (int64_t) sizeof (TTempoPoint); }
    const TTempoPoint& operator[] (int i) const { return points[(size_t) i]; }
    TTempoPoint& operator[] (int i) { return points[(size_t) i]; }
    const std::vector<TTempoPoint>& Points() const { return points; }

private:
    std::vector<TTempoPoint> points;
};

// A tempo with its beat unit: what a measure starts with and what a mark sets.
struct TTempoState
{
    int tempo = 12000; // hundredths of a beat per minute
    int beatUnit = 3;  // 0 breve .. 7 64th
    bool dotted = false;
    int Rate() const;
};

// What the tempo map needs of one measure of the document.
struct TTempoMeasure
{
    int index = 0;
    int startClock = 0;
    int barClocks = 1920;
    TTempoState tempo;                  // the measure's own tempo state (updated by the build)
    const CItemBuffer* items = nullptr; // the measure's own item list; null when empty
    int startTime = 0;                  // start in ms (set by the build)
};

// Adds the ramp points of a tempo-change expression; false when it is not one or a
// point could not be added (the expression's own code decides).
using TTempoRampFn = std::function<bool (const CBarItem& expression, TTempoMap& map, const TTempoMeasure& measure,
                                         const TTempoState& running)>;

// Empties and fills the map from the measures (in score order), sets each measure's
// start time and own tempo state, and returns the length of the score in ms.
double BuildTempoMap (TTempoMap& map, std::vector<TTempoMeasure>& measures, const TTempoRampFn& ramp = {});

// Time in ms of a clock inside a measure: its start time plus the spans between its
// tempo marks, from the measure's own tempo state.
double ClockToTime (const TTempoMeasure& measure, int clock);
} // namespace kantorel
