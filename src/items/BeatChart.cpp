/*
 * Fills, reads, draws and stores a bar's pulse table, which lies in memory right behind the
 * record's fixed head. InitChart prepares a record, SetEvenPulses or SetFromMeter lays the pulses
 * over the 1024 slots, and SlotToClock reads them to turn a slot into a clock. Code that walks
 * stored pulses takes its count from PulseCount, which the record's size limits, so size and
 * numPulses have to change together. BeginDrag and DropAt keep the edited chart in one shared
 * object, which Draw consults to mark the dragged pulse.
 */
#include "items/BeatChart.h"

#include "settings/ChunkReader.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "render/Artist.h"

#include <cstring>

namespace kantorel
{
namespace
{
TBeatChartEdit beatChartEdit;

constexpr int kSlots = 1024;
constexpr int kSnapDistance = 64;
constexpr int kDefaultSpace = 200;
const juce::Colour kGuideColour{0xff2f7fd0};
} // namespace

TBeatChartEdit& BeatChartEdit()
{
    return beatChartEdit;
}

void CBeatChart::InitChart (int count, int room)
{
    // The room is made even and the count is cut to fit: a room of 61 becomes 60, which holds (60
    // - 22) / 8 = 4 pulses.
    room = std::clamp (room, (int) sizeof (CBeatChart), (int) kMaxItemSize) & ~1;
    count = std::clamp (count, 0, (room - kHeadSize) / (int) sizeof (TPulse));
    const int bytes = SizeFor (count);
    // Clearing comes before Init and the count, since it would wipe whatever they store behind the
    // record header.
    std::memset (Bytes() + kRecordHeaderSize, 0, (size_t) bytes - kRecordHeaderSize);
    Init (kType, bytes);
    numPulses = (int16_t) count;
    for (int i = 0; i < count; ++i)
        Pulses()[i].space = kDefaultSpace;
}

int CBeatChart::PulseCount() const
{
    // A stored count that is negative or larger than the record can hold is cut here, so loops
    // over the pulses stay inside the record.
    return std::clamp ((int) numPulses, 0, Capacity());
}

void CBeatChart::SetEvenPulses (int meterIndex, int clockStep, bool withScore, const CItemContext& ctx)
{
    const int count = PulseCount();
    if (count <= 0)
        return; // nothing to divide
    // Three pulses give a step of 341 and the slots 0, 341 and 682.
    const int step = std::max (1, kSlots / count);
    const int space = withScore ? ctx.DefaultSpacing (meterIndex) : kDefaultSpace;
    TPulse* p = Pulses();
    for (int i = 0; i < count; ++i)
    {
        p[i].slot = (int16_t) std::min (step * i, kSlots - 1);
        p[i].numSlots = (int16_t) step;
        p[i].clock = (int16_t) (clockStep * i);
        p[i].space = (int16_t) space;
    }
    // The last pulse takes what the division left over, so the widths add up to the whole bar:
    // 1024 - 682 = 342 for three pulses.
    p[count - 1].numSlots = (int16_t) (kSlots - p[count - 1].slot);
}

void CBeatChart::SetFromMeter (const TBeatEntry* beats, int count, int barClocks, bool shortLastBeat,
                               const CItemContext& ctx)
{
    if (beats == nullptr || count <= 0)
        return;
    count = std::min (count, Capacity());
    if (count <= 0)
        return;
    numPulses = (int16_t) count;
    TPulse* p = Pulses();
    if (count == 1 && ctx.HasSinglePulseChart())
    {
        // The single pulse starts inside the bar and reaches its end, as 410 + 614 = 1024. Its
        // clock and space keep the values they had.
        p[0].slot = 410;
        p[0].numSlots = 614;
        return;
    }
    if (barClocks <= 0)
    {
        // A bar without length has no clock scale: spread the beats evenly instead.
        SetEvenPulses (0, 0, false, ctx);
        for (int i = 0; i < count; ++i)
        {
            p[i].clock = beats[i].clock;
            p[i].space = beats[i].space;
        }
        return;
    }
    int sum = 0;
    for (int i = 0; i < count; ++i)
    {
        const int w = beats[i].width;
        const int scaled = (int) (int16_t) (w + sum) << 10;
        // A beat's width lies before its slot, while its space counts towards the beats after it.
        // With a bar of 4096, no widths and a space of 1024 per beat, the slots are 0, 256, 512
        // and 768.
        p[i].slot = (int16_t) std::clamp (scaled / barClocks, 0, kSlots - 1);
        p[i].space = beats[i].space;
        p[i].clock = beats[i].clock;
        if (i > 0)
        {
            // The width in front of this beat belongs to the previous pulse's stretch, whose slot
            // count is known only now that this beat's slot is.
            p[i - 1].space = (int16_t) (p[i - 1].space + w);
            p[i - 1].numSlots = (int16_t) (p[i].slot - p[i - 1].slot);
        }
        sum += w + beats[i].space;
    }
    TPulse& last = p[count - 1];
    last.numSlots = (int16_t) (kSlots - last.slot);
    if (shortLastBeat && count > 1)
        last.numSlots = std::min (last.numSlots, p[count - 2].numSlots);
}

int CBeatChart::SlotToClock (int x, int barClocks, bool snap) const
{
    const int count = PulseCount();
    if (count <= 0)
        return 0;
    const TPulse* p = Pulses();
    if (x <= p[0].slot)
        return p[0].clock;
    // When snapping, a pulse within 64 slots wins over the grid below. If two are that near, the
    // one with the lower index is taken.
    if (snap)
        for (int i = 0; i < count; ++i)
            if (std::abs (p[i].slot - x) <= kSnapDistance)
                return p[i].clock;
    for (int i = 0; i < count; ++i)
    {
        const int s0 = p[i].slot;
        // The last pulse has no successor, so its stretch runs to slot 1024 and to the bar's full
        // length in clocks.
        const int s1 = i + 1 < count ? p[i + 1].slot : kSlots;
        if (x < s0 || x > s1)
            continue;
        const int c0 = p[i].clock;
        const int c1 = i + 1 < count ? p[i + 1].clock : barClocks;
        // Two pulses on one slot leave no width to interpolate over.
        if (s1 <= s0)
            return c0;
        // Interpolates with rounding. Between slot 0 at clock 0 and slot 256 at clock 1024, slot
        // 100 gives (102400 + 127) / 256 = 400.
        int clock = c0 + (int) (((int64_t) (c1 - c0) * (x - s0) + (s1 - s0) / 2 - 1) / (s1 - s0));
        if (!snap)
            return clock;
        const int grid = std::min (c1 - c0, 480);
        if (grid <= 0)
            return clock;
        // Rounds to the nearest multiple of the grid, counted from the start of the bar and not
        // from the pulse. With a grid of 480, clock 400 becomes 639 and loses its remainder of
        // 159, which leaves 480.
        clock = clock + grid / 2 - 1;
        clock -= ((clock % grid) + grid) % grid;
        // Keeps a snapped clock at least one grid step before the end of the bar.
        return std::min (clock, barClocks - grid);
    }
    // Reached when no stretch contains x, for instance for a slot beyond 1024.
    return p[count - 1].clock;
}

void CBeatChart::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& s = ctx;
    const auto& context = ctx.GetDrawing();
    const int count = PulseCount();
    if (!s.ShowsBeatCharts() && !s.IsBeatChartEditing())
        return;
    artist.SaveState();
    const TPulse* p = Pulses();
    // Without a beat length every pulse counts as on the beat, which also avoids a division by
    // zero in the remainder.
    auto onBeat = [&s] (int clock) { return s.GetBeatClocks() <= 0 || clock % s.GetBeatClocks() == 0; };
    if (s.ShowsBeatCharts())
        for (int i = 0; i < count; ++i)
        {
            artist.SetColour (kGuideColour.withAlpha (onBeat (p[i].clock) ? 0.25f : 0.1f));
            const float x = (float) s.ClockToX (p[i].clock);
            artist.DrawLine (x, (float) s.GetSystemTopY(), x, (float) s.GetSystemBottomY(), 1.0f);
        }
    if (s.IsBeatChartEditing())
    {
        // The unit for the strip and its handles grows with the zoom: a zoom of 100 gives (125 * 6
        // + 49) / 100 = 7.
        const int u = context.printing ? 24 : ((context.zoom + 25) * 6 + 49) / 100;
        const int top = s.GetSystemTopY() - 5 * u;
        const TRect strip (s.GetBarLeftX(), top, s.GetBarRightX() - s.GetBarLeftX(), 4 * u);
        artist.SetColour (kGuideColour.withAlpha (0.1f));
        artist.FillRectI (strip);
        artist.SetColour (kGuideColour);
        artist.StrokeRect (strip, 1.0f);
        const auto& edit = BeatChartEdit();
        for (int i = 0; i < count; ++i)
        {
            const int cx = s.SlotToX (p[i].slot);
            // Pulses off the beat sit one unit lower in the strip, so the two kinds can be told
            // apart.
            const int y = top + (onBeat (p[i].clock) ? 1 : 2) * u;
            artist.FillRectI (TRect (cx - u / 2, y, u, u));
            if (edit.active == this && edit.draggedPulse == i)
                artist.DrawLine ((float) cx, (float) (y + u), (float) cx, (float) s.GetSystemBottomY(), 1.0f);
        }
    }
    artist.RestoreState();
}

void CBeatChart::BeginDrag (TDragContext& c)
{
    auto& edit = BeatChartEdit();
    edit.active = this;
    // The hit part is the pulse's index, which Draw compares with its loop counter.
    edit.draggedPulse = c.hit.part;
}

void CBeatChart::DropAt (TDragContext&, const CItemContext& ctx)
{
    BeatChartEdit().Reset();
}

void CBeatChart::ReadLegacyBody (CChunkReader& reader)
{
    int16_t count = 0;
    if (!reader.ReadShort (count) || count < 0)
        count = 0;
    // A stored pulse takes 8 bytes, so a count larger than the remaining data is cut before
    // anything is read.
    const int n = std::min ({(int) count, kMaxPulses, reader.BytesLeft() / 8});
    numPulses = (int16_t) n;
    size = (int16_t) SizeFor (n);
    TPulse* p = Pulses();
    for (int i = 0; i < n; ++i)
    {
        int16_t v[4] = {};
        if (!reader.ReadShorts (v, 4))
        {
            numPulses = (int16_t) i;
            break;
        }
        // The old spacing weight is rescaled by 500 / 120: a stored 48 becomes the default 200.
        p[i] = {v[0], v[1], (int16_t) (v[2] * 500 / 120), v[3]};
    }
    // If reading stopped early, the record shrinks to the pulses that were really read.
    size = (int16_t) SizeFor (numPulses);
}

void CBeatChart::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    const int count = PulseCount();
    e.setAttribute ("numPulses", count);
    const TPulse* p = Pulses();
    for (int i = 0; i < count; ++i)
    {
        auto* pulse = e.createNewChildElement ("Pulse");
        pulse->setAttribute ("slot", p[i].slot);
        pulse->setAttribute ("numSlots", p[i].numSlots);
        pulse->setAttribute ("space", p[i].space);
        pulse->setAttribute ("clock", p[i].clock);
    }
}

void CBeatChart::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    const int count = XmlGetInt (e, "numPulses", 0, -1, kMaxPulses);
    if (count <= 0)
    {
        numPulses = 0;
        return;
    }
    numPulses = (int16_t) count;
    // The record grows to fit the pulses but does not shrink, so a larger size stays as it is.
    size = (int16_t) std::max ((int) size, SizeFor (count));
    TPulse* p = Pulses();
    for (int i = 0; i < count; ++i)
    {
        // Children are matched by position and not by tag name. An attribute that is absent leaves
        // the pulse's present value in place.
        const auto* child = e.getChildElement (i);
        if (child == nullptr)
            break;
        p[i].slot = (int16_t) XmlGetInt (*child, "slot", p[i].slot, -32768, 32767);
        p[i].numSlots = (int16_t) XmlGetInt (*child, "numSlots", p[i].numSlots, -32768, 32767);
        p[i].space = (int16_t) XmlGetInt (*child, "space", p[i].space, -32768, 32767);
        p[i].clock = (int16_t) XmlGetInt (*child, "clock", p[i].clock, -32768, 32767);
    }
}
} // namespace kantorel
