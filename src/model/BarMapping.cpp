// Conversions between clocks, slots and x positions of a measure through its beat chart.

#include "items/BeatChart.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "render/Units.h"

namespace kantorel
{
namespace
{
// A borrowed view of the usable pulses in a measure's beat chart. A count of 0 goes with a null
// pointer, so callers test count before they touch pulses.
struct TChart
{
    const TPulse* pulses = nullptr;
    int count = 0;
};

TChart ChartOf (CBar& bar)
{
    auto* item = bar.GetBeatChart();
    // The size test comes before the cast, so a record too short for even one pulse counts as no
    // chart and its fields are not read.
    if (item == nullptr || item->size < CBeatChart::SizeFor (1))
        return {};
    auto* chart = static_cast<const CBeatChart*> (item);
    // Never read past the record, whatever its count says.
    const int n = std::min<int> (chart->numPulses, chart->Capacity());
    if (n < 1)
        return {};
    return { chart->Pulses(), n };
}

// (a + b / 2 - 1) / b, the rounding of the mappings, for b of at least 1.
int64_t RoundDiv (int64_t a, int64_t b)
{
    // With b = 10, 15 gives 19 / 10 = 1 and 16 gives 20 / 10 = 2, so an exact half goes down. The
    // 64-bit operands leave room for clock times slot products.
    return (a + b / 2 - 1) / std::max<int64_t> (b, 1);
}
} // namespace

int CBar::GetFirstPulseSlot()
{
    const auto chart = ChartOf (*this);
    return chart.count > 0 ? chart.pulses[0].slot : 0;
}

// Ignores the beat chart and spreads the slots evenly from slot 0, so its answer can differ from
// ClockToSlot's for the same clock. The result is not clamped.
int CBar::ClockToSlotLinear (int clock) const
{
    // A measure without length has its every clock at its start.
    if (GetLength() <= 0)
        return 0;
    const int length = GetLength();
    return (int) RoundDiv ((int64_t) clock * kSlotsPerMeasure, length);
}

// Without snap the slot is interpolated between neighbouring pulses; with snap a clock close to a
// pulse takes that pulse's own slot.
int CBar::ClockToSlot (int clock, bool snap)
{
    const int length = std::max (GetLength(), 1);
    const auto chart = ChartOf (*this);
    const int s0 = chart.count > 0 ? chart.pulses[0].slot : 0;
    if (GetLength() <= 0)
        return s0;
    // A negative clock has no pulse before it, so it is scaled over the whole measure and lands at
    // or left of the first pulse.
    if (clock < 0 || chart.count == 0)
    {
        const int s = (int) (((int64_t) clock * kSlotsPerMeasure + length / 2 - 1) / length);
        return chart.count > 0 ? s0 + s : s;
    }
    const auto* p = chart.pulses;
    const int n = chart.count;
    if (! snap)
    {
        // Finds the last pulse at or before the clock. The early break relies on pulses being in
        // ascending clock order.
        int j = 0;
        for (int k = 1; k < n; ++k)
            if (p[k].clock <= clock)
                j = k;
            else
                break;
        int width, span;
        if (j + 1 < n)
        {
            width = p[j + 1].slot - p[j].slot;
            span = p[j + 1].clock - p[j].clock;
        }
        else
        {
            // The last pulse's stretch runs to the measure's end. A pulse exactly on that end
            // leaves no clocks to divide by, hence the fixed last slot.
            width = kSlotsPerMeasure - p[j].slot;
            span = length - p[j].clock;
            if (span == 0)
                return 1023;
        }
        if (span <= 0)
            return p[j].slot;
        // Between pulses at clock 480, slot 300 and clock 960, slot 500, clock 720 gives 300 + 240
        // * 200 / 480 = 400.
        return p[j].slot + (int) RoundDiv ((int64_t) (clock - p[j].clock) * width, span);
    }
    const int barClocks = std::max<int> (meter.barClocks, 1);
    const int beat = std::max (barClocks / std::max<int> (meter.topNum, 1), 1);
    if (n == 1)
    {
        // One pulse gives nothing to snap to, so the clock is rounded to a beat of the meter: with
        // a beat of 480, clock 240 becomes 0 and 241 becomes 480.
        int c = clock - 1 + beat / 2;
        c -= c % beat;
        return std::max (s0, (int) RoundDiv ((int64_t) c * kSlotsPerMeasure, barClocks));
    }
    for (int k = 0; k < n; ++k)
        if (std::abs (clock - p[k].clock) < 16)
            return p[k].slot;
    for (int k = 0; k < n; ++k)
    {
        const int nextClock = k + 1 < n ? p[k + 1].clock : barClocks;
        const int nextSlot = k + 1 < n ? p[k + 1].slot : kSlotsPerMeasure;
        // The last condition skips stretches without clocks and keeps the divisor positive.
        if (clock >= p[k].clock && clock <= nextClock && nextClock > p[k].clock)
            return p[k].slot + (int) RoundDiv ((int64_t) (nextSlot - p[k].slot) * (clock - p[k].clock), nextClock - p[k].clock);
    }
    return s0;
}

// Not an exact inverse of ClockToSlot: slots near a pulse take its clock and the others are
// rounded to a step, so a round trip can move a position.
int CBar::SlotToClock (int slot)
{
    const int length = std::max (GetLength(), 1);
    const auto chart = ChartOf (*this);
    if (GetLength() <= 0)
        return chart.count > 0 ? chart.pulses[0].clock : 0;
    if (chart.count == 0)
        return (int) (((int64_t) std::clamp (slot, 0, kSlotsPerMeasure) * length + 511) / kSlotsPerMeasure);
    const auto* p = chart.pulses;
    const int n = chart.count;
    if (slot <= p[0].slot)
        return p[0].clock;
    // The earliest pulse less than 65 slots away wins, before any interpolation.
    for (int k = 0; k < n; ++k)
        if (std::abs (slot - p[k].slot) < 65)
            return p[k].clock;
    for (int k = 0; k < n; ++k)
    {
        const int nextSlot = k + 1 < n ? p[k + 1].slot : kSlotsPerMeasure;
        const int nextClock = k + 1 < n ? p[k + 1].clock : length;
        if (slot >= p[k].slot && slot <= nextSlot && nextSlot > p[k].slot)
        {
            const int span = nextClock - p[k].clock;
            int c = p[k].clock + (int) RoundDiv ((int64_t) (slot - p[k].slot) * span, nextSlot - p[k].slot);
            const int step = std::min (span, 480);
            if (step <= 0)
                return c;
            // Rounds to a multiple of step counted from the measure's start: with step 480, 720
            // becomes 480 and 721 becomes 960. The minimum below keeps the result at least one
            // step before the measure's end.
            c = c + step / 2 - 1;
            c -= c % step;
            return std::min (c, length - step);
        }
    }
    return p[n - 1].clock;
}

// The beat chart spends the slots before its first pulse on the room before the first
// note: the slots from the first pulse to the measure's end share the area after that room.
int CBar::SlotToX (int slot, const TSlotArea& a)
{
    if (a.right - a.left <= 0)
        return a.left;
    const int s0 = GetFirstPulseSlot();
    const int64_t span = std::max (kSlotsPerMeasure - s0, 1);
    // With left 100, right 500 and firstRoom 40, the first pulse's slot falls on x 140 and the
    // measure's end on 500; earlier slots fall left of 140.
    return a.left + a.firstRoom + (int) (((int64_t) (slot - s0) * (a.right - a.firstRoom - a.left) + span / 2) / span);
}

// Reverses SlotToX without clamping, so an x outside the area gives a slot outside the measure.
int64_t CBar::XToRawSlot (int x, const TSlotArea& a)
{
    const int w = std::max (a.right - a.firstRoom - a.left, 1);
    const int s0 = GetFirstPulseSlot();
    const int64_t span = std::max (kSlotsPerMeasure - s0, 1);
    return s0 + ((int64_t) (x - a.firstRoom - a.left) * span + w / 2 - 1) / w;
}

int CBar::XToSlot (int x, const TSlotArea& a)
{
    if (a.right - a.left < 1)
        return 0;
    // Clamping happens in 64 bits, before the cast could cut off a large value.
    return (int) std::clamp<int64_t> (XToRawSlot (x, a), 0, 1023);
}

// Neighbouring slots can share one x, so this keeps stepping until the position visibly changes.
// The sign of step sets the direction.
int CBar::StepSlot (int slot, int step, const TSlotArea& a)
{
    if (step == 0)
        return slot;
    const int start = SlotToX (slot, a);
    // Bounded both ways: a slot area without width ends at the measure's edge slot.
    for (int s = slot + step;; s += step)
    {
        if (s >= 1023)
            return 1023;
        if (s <= 0)
            return 0;
        if (SlotToX (s, a) != start)
            return s;
    }
}

// Finds the offset, in hundredths of a staff space, that brings the slot's position to x. With a
// space of 8, a distance of 6 starts as 600 / 8 = 75.
int CBar::XToOffset (int x, int slot, const TSlotArea& a, const CStaff* staff)
{
    if (staff == nullptr && line != nullptr)
        staff = line->GetStaff (CLine::kFirstVisible);
    const TStaffFrame at = line != nullptr ? TStaffFrame (*line) : TStaffFrame (score, nullptr, 0);
    const int space = std::max (staff != nullptr ? staff->GetSpaceSize (at, 0) : 8, 1);
    const int b = SlotToX (slot, a);
    const auto toUnits = [space] (int o) { return HundredthsToUnits (o, space); };
    int o = (int) ((int64_t) (x - b) * 100 / space);
    // The rounding of toUnits moves a position by at most one unit: a few steps suffice.
    for (int guard = 0; guard < 256 && b + toUnits (o) > x; ++guard)
        --o;
    for (int guard = 0; guard < 256 && b + toUnits (o) < x; ++guard)
        ++o;
    return o;
}
} // namespace kantorel
