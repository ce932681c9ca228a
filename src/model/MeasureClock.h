#pragma once
// Clock to time: the one computation of the time in ms of a clock of a measure, from the
// score's tempo map. CScore::ClockToTime, the search of a position by its time and the
// hit testing of video hit points all go through it.

#include "items/TempoMap.h"

namespace kantorel
{
class CScore;

// The rate in force at the measure start and the tempo points inside the span asked for
// (the measure, or further when a clock past its end is asked), found once; Time then
// adds the spans between them.
class CMeasureClock
{
public:
    // `span`: the clocks from the measure start that Time is asked for, at least the
    // measure's length. A measure outside the score gives time 0.
    CMeasureClock (const CScore& score, int bar, int span = 0);
    double Time (int clock) const;

private:
    bool valid = false;
    double start = 0.0;
    int64_t from = 0;
    int64_t startRate = 0;
    const TTempoPoint* first = nullptr; // the points inside, first to one past the last
    const TTempoPoint* last = nullptr;
};
} // namespace kantorel
