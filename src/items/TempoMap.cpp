/*
 * Turns the tempo marks of a run of measures into sorted tempo points, and those into times in
 * milliseconds. BuildTempoMap makes two passes: the first collects points by absolute clock while
 * carrying the running tempo from measure to measure, the second walks the sorted points, fills in
 * inherited rates and adds up the time. ClockToTime looks at a single measure and so depends on
 * the start time and tempo state that a build has left in it.
 */
#include "items/TempoMap.h"

#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Tempo.h"

#include <algorithm>
#include <new>

namespace kantorel
{
namespace
{
// For example, 1920 clocks at rate 12000 take 1920 x 12500 / 12000 = 2000 ms. The floor of 1 keeps
// a zero rate from dividing by zero.
double SpanMs (int64_t clocks, int rate)
{
    return (double) clocks * 12500.0 / (double) std::max (1, rate);
}

TTempoState StateOf (const CTempo& mark)
{
    return {mark.displayedValue, mark.NoteHead(), mark.Has (CTempo::kHasDot)};
}
} // namespace

int TTempoState::Rate() const
{
    return ConvertTempoToQuarter (tempo, beatUnit, dotted);
}

// The search finds the first point not before the clock, so inserting there keeps the ascending
// order that HasPointAt and the second pass of BuildTempoMap rely on.
bool TTempoMap::SetPoint (int bar, int clock, int rate, int tempo)
{
    const auto at = std::lower_bound (points.begin(), points.end(), clock,
                                      [] (const TTempoPoint& p, int c) { return p.clock < c; });
    if (at != points.end() && at->clock == clock)
    {
        at->rate = rate;
        at->tempo = tempo;
        return true;
    }
    try
    {
        points.insert (at, TTempoPoint{(int16_t) bar, clock, rate, tempo});
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

bool TTempoMap::HasPointAt (int clock) const
{
    const auto at = std::lower_bound (points.begin(), points.end(), clock,
                                      [] (const TTempoPoint& p, int c) { return p.clock < c; });
    return at != points.end() && at->clock == clock;
}

double BuildTempoMap (TTempoMap& map, std::vector<TTempoMeasure>& measures, const TTempoRampFn& ramp)
{
    map.Clear();
    if (measures.empty())
        return 0.0;

    TTempoState running = measures.front().tempo;
    map.SetPoint (measures.front().index, measures.front().startClock, running.Rate(), running.tempo);
    for (size_t m = 0; m < measures.size(); ++m)
    {
        TTempoMeasure& measure = measures[m];
        // Rate 0 is a placeholder: a mark at clock 0 of this measure overwrites it, otherwise the
        // second pass replaces it with the rate before.
        if (m > 0)
        {
            // A ramp of an earlier measure may have put a step at this start: keep it.
            if (!map.HasPointAt (measure.startClock))
                map.SetPoint (measure.index, measure.startClock, 0, 0);
            measure.tempo = running;
        }
        if (measure.items == nullptr)
            continue;
        for (const CBarItem* item = measure.items->First(); item != nullptr; item = measure.items->After (item))
        {
            if (item->IsDeleted())
                continue;
            if (item->type == CTempo::kType && item->size >= CTempo::kSize)
            {
                const auto& mark = static_cast<const CTempo&> (*item);
                map.SetPoint (measure.index, measure.startClock + mark.clock, mark.QuarterRate(), mark.displayedValue);
                running = StateOf (mark);
                if (mark.clock == 0)
                    measure.tempo = running;
            }
            else if (item->type == ItemType::kExpression && ramp)
                ramp (*item, map, measure, running);
        }
    }

    // Times: each point's bar is the measure holding its clock; measure-start points
    // take the rate before them.
    double time = 0.0;
    int previousClock = map[0].clock;
    int previousRate = std::max (1, (int) map[0].rate);
    size_t measure = 0;
    for (int i = 0; i < map.Count(); ++i)
    {
        TTempoPoint& p = map[i];
        while (measure + 1 < measures.size() && measures[measure + 1].startClock <= p.clock)
            ++measure;
        p.bar = (int16_t) measures[measure].index;
        // Points are visited in clock order, so the previous rate is already a resolved one, even
        // after several placeholders in a row.
        if (p.rate <= 0)
            p.rate = previousRate;
        // A rate holds from its point up to the next, so the span ending here is timed at the
        // previous rate.
        time += SpanMs ((int64_t) p.clock - previousClock, previousRate);
        if (p.clock == measures[measure].startClock)
            measures[measure].startTime = (int) time;
        previousClock = p.clock;
        previousRate = std::max (1, (int) p.rate);
    }
    const TTempoMeasure& last = measures.back();
    // The stretch after the last point, held at zero when that point lies beyond the end of the
    // last measure.
    const int64_t rest = std::max<int64_t> (0, (int64_t) last.startClock + last.barClocks - previousClock);
    return time + SpanMs (rest, previousRate);
}

double ClockToTime (const TTempoMeasure& measure, int clock)
{
    double time = measure.startTime;
    int rate = measure.tempo.Rate();
    int from = 0;
    if (measure.items != nullptr)
        for (const CBarItem* item = measure.items->First(); item != nullptr; item = measure.items->After (item))
        {
            if (item->IsDeleted() || item->type != CTempo::kType || item->size < CTempo::kSize)
                continue;
            // Marks at or after the wanted clock have no effect on the time before it. Stopping
            // here relies on the list being in clock order.
            if (item->clock >= clock)
                break;
            const auto& mark = static_cast<const CTempo&> (*item);
            time += SpanMs (mark.clock - from, rate);
            from = mark.clock;
            rate = mark.QuarterRate();
        }
    return time + SpanMs (clock - from, rate);
}
} // namespace kantorel
