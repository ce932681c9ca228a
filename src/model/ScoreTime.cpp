// Score time and score-wide walks: times to positions, the video hit points and the
// group names as tasks exchange them, and the search for the first rehearsal mark.

#include "items/Text.h"
#include "model/MeasureClock.h"
#include "model/Score.h"

#include <algorithm>
#include <vector>

namespace kantorel
{
CMeasureClock::CMeasureClock (const CScore& s, int bar, int span)
{
    if (bar < 0 || bar >= s.GetBars().Count())
        return;
    valid = true;
    const auto& b = s.GetBars()[bar];
    start = b.smpteTime;
    from = b.scoreTime;
    const auto& points = s.GetTempoMap().Points();
    const auto* begin = points.data();
    const auto* end = begin + points.size();
    // The points after the measure start; the last one at or before it with a rate gives
    // the rate in force.
    first = std::upper_bound (begin, end, from, [] (int64_t clock, const TTempoPoint& p) { return clock < p.clock; });
    for (const auto* it = first; it != begin;)
        if ((--it)->rate > 0)
        {
            startRate = it->rate;
            break;
        }
    const int64_t until = from + std::max ({0, b.GetLength(), span});
    last = first;
    while (last != end && last->clock < until)
        ++last;
}

double CMeasureClock::Time (int clock) const
{
    if (!valid)
        return 0.0;
    const int64_t to = from + std::max (0, clock);
    int64_t rate = startRate, at = from;
    double time = start;
    for (const auto* p = first; p != last; ++p)
    {
        if (p->clock >= to)
            break;
        if (rate > 0)
            time += (double) (p->clock - at) * 12500.0 / (double) rate;
        at = p->clock;
        if (p->rate > 0)
            rate = p->rate;
    }
    if (rate <= 0)
        rate = TTempoState{}.Rate();
    return time + (double) (to - at) * 12500.0 / (double) rate;
}

double CScore::ClockToTime (int bar, int clock) const
{
    return CMeasureClock (*this, bar, clock).Time (clock);
}

namespace
{
// The first clock of the measure whose time is at or beyond the time; -1 when none is.
// The time never falls as the clock grows (every rate is positive), so halving finds the
// same clock as a scan from 0.
int FirstClockAtOrAfter (const CScore& s, int bar, int length, double time)
{
    const CMeasureClock clocks (s, bar);
    if (length <= 0 || clocks.Time (length - 1) < time)
        return -1;
    int lo = 0, hi = length - 1;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (clocks.Time (mid) >= time)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
} // namespace

void CScore::TimeToPosition (double time, TScorePos& pos)
{
    time += timeCode.videoAtTime;
    pos.bar = 0;
    pos.clock = 0;
    pos.barPtr = bars.GetAt (0);
    if (bars.IsEmpty() || bars[0].smpteTime >= time)
        return;
    // The first measure from the second on that starts beyond the time; the one before
    // it holds the time (the last measure when none does).
    int lo = 1, hi = bars.Count();
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (bars[mid].smpteTime > time)
            hi = mid;
        else
            lo = mid + 1;
    }
    const bool pastEnd = lo == bars.Count();
    const int bar = lo - 1;
    const int length = bars[bar].GetLength();
    const int clock = FirstClockAtOrAfter (*this, bar, length, time);
    pos.bar = bar;
    pos.barPtr = &bars[bar];
    pos.clock = clock >= 0 ? clock : (pastEnd ? std::max (length - 1, 0) : 0);
}

void CScore::SetCurrentFromTime (double time)
{
    auto* shown = Model().shownScore != nullptr ? Model().shownScore : this;
    TScorePos pos = shown->current;
    shown->TimeToPosition (time, pos);
    shown->SetCurrent (-1, pos.bar, pos.clock);
}

void CScore::AddHitPoint (const CHitPoint& point)
{
    hitPointList.push_back (point);
}

bool CScore::GetHitPoint (int n, CHitPoint& point) const
{
    if (n < 0 || n >= (int) hitPointList.size())
        return false;
    point = hitPointList[(size_t) n];
    return true;
}

bool CScore::RemoveHitPoint (int n)
{
    if (n < 0 || n >= (int) hitPointList.size())
        return false;
    hitPointList.erase (hitPointList.begin() + n);
    return true;
}

bool CScore::SetHitPoint (int n, const CHitPoint& point)
{
    auto& full = fullScore != nullptr ? *fullScore : *this;
    if (n < 0 || n >= (int) full.hitPointList.size())
        return false;
    full.hitPointList[(size_t) n] = point;
    return true;
}

CBarItem* CScore::FindFirstRehearsalMark (int n)
{
    auto* shown = Model().shownScore != nullptr ? Model().shownScore : this;
    const int last = std::min (n, shown->bars.Count());
    for (int b = 0; b < last; ++b)
    {
        auto& items = shown->bars[b].Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == CText::kCode && i->size >= (int) sizeof (CText) && static_cast<CText*> (i)->IsRehearsalMark())
                return i;
    }
    return nullptr;
}
} // namespace kantorel
