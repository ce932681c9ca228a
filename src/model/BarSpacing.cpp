// Horizontal spacing of a measure: its real length, header room, spacing columns from
// the contents of every track, the beat chart and the slots of the items.

#include "items/BeatChart.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/DrawContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kClefCode = 18;
constexpr int kGuitarFrameCode = 40;
constexpr int kTupletCode = 31;
constexpr int kRestCode = 128;
constexpr int kNoteCode = 144;
constexpr int kBeatChartCode = 9;

bool IsMain (const CBarItem& i)
{
    return (i.type == kNoteCode || i.type == kRestCode) && ! static_cast<const CRawHead&> (i).IsGrace();
}

bool IsGrace (const CBarItem& i)
{
    return (i.type == kNoteCode || i.type == kRestCode) && static_cast<const CRawHead&> (i).IsGrace();
}

const EngraverSettings& Engraver()
{
    return Model().engraver;
}

int Spacing (const CScore* score, int index, bool dotted, bool tuplet)
{
    TNoteSpacing fallback {};
    if (score == nullptr)
        SetNoteSpacingPreset (fallback, 1.0f, 0);
    const auto& table = score != nullptr ? score->noteSpacing : fallback;
    int v = GetNoteSpacingValue (table, std::clamp (index, 0, 7), dotted, tuplet);
    if (score != nullptr && score->fontType == 1)
        v = (int) (v * 1.2);
    return v;
}

// The last column whose clock is not after the clock (0 before every column).
int ColumnOf (const std::vector<TSpacingColumn>& cols, int clock)
{
    int c = 0;
    for (int k = 0; k < (int) cols.size(); ++k)
        if (cols[(size_t) k].clock <= clock)
            c = k;
        else
            break;
    return c;
}
} // namespace

int16_t CBar::CalcActualLength()
{
    int longest = 0;
    if (score != nullptr)
        for (auto& track : score->tracks)
        {
            auto* cell = track.GetTrkBar (index);
            if (cell == nullptr)
                continue;
            int earliest = meter.barClocks, latest = 0;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (IsMain (*i))
                {
                    // The duration carries the tuplet ratio already.
                    const double d = static_cast<const CRawHead&> (*i).GetDuration();
                    earliest = std::min (earliest, (int) i->clock);
                    latest = std::max (latest, (int) (i->clock + d));
                }
            if (latest != 0)
                longest = std::max (longest, latest - earliest);
        }
    if (GetFlag (kPickup) && longest != 0)
        actualLength = (int16_t) std::min (longest, 32767);
    else
        actualLength = (int16_t) std::min (std::max<int> (meter.barClocks, longest), 32767);
    return actualLength;
}

int CBar::GetMeterWidth() const
{
    if (! meter.showMain() && ! meter.showComp())
        return 0;
    int w = meter.unitSpace * 8;
    if (meter.isCommonTime() || meter.isCutTime())
        w += 25;
    if (meter.mainParen() || meter.compParen())
        w += 2;
    return w;
}

int16_t CBar::CalcHeaderSpace()
{
    const auto& e = Engraver();
    const bool repeatLeft = leftType == 2 || leftType == 7 || leftType == 9;
    const bool showMeter = GetFlag (kShowMeter);
    keySigWidth = (int16_t) keySigSize;
    if (keySigWidth != 0)
        keySigWidth = (int16_t) (keySigWidth + ((showMeter || repeatLeft) ? e.keyToOther : e.barToOther));
    meterWidth = showMeter ? GetMeterWidth() + e.meterToOther : 0;
    int b = (leftType == 1 || leftType == 7) ? 100 : (leftType == 2 || leftType == 9) ? 200 : 0;
    if (line != nullptr && line->firstBar != index && score != nullptr)
        if (const auto* prev = score->bars.GetAt (index - 1))
            b += prev->rightType == 1 ? 42 : prev->rightType != 0 ? 18 : 0;
    signatureGap = 0;
    if (meterWidth == 0 && keySigWidth == 0)
        headerWidth = (int16_t) (b + e.barToOther);
    else
    {
        headerWidth = (int16_t) (meterWidth + b + keySigWidth);
        if (index != 0 || leftType != 0)
        {
            signatureGap = e.barToOther;
            headerWidth = (int16_t) (headerWidth + e.barToOther);
        }
        if (repeatLeft)
            headerWidth = (int16_t) (headerWidth + e.barToOther);
    }
    rightSpace = e.endOfBarSpace;
    const bool last = IsLast();
    if (last && rightType == 0 && score != nullptr && ! score->doubleBarAtEnd)
        rightSpace += 50;
    else if (rightType == 4)
        rightSpace += 100;
    else if (rightType == 3 || rightType == 10)
        rightSpace += 200;
    if (GetFlag (kHasWarning))
        rightSpace += warningWidth;
    return headerWidth;
}

int CBar::GetMinWidth() const
{
    if (GetFlag (kHidden))
        return 0;
    int content = bcWidth;
    if (multiBarAmount > 0 && score != nullptr && (score->scrollView || ! (score->barsPerSystem && score->barsEvenly)))
        content = 300 * std::min<int> (multiBarAmount, 10);
    return content + headerWidth + rightSpace;
}

void MergeSpacingColumns (TSpacingColumn* into, const TSpacingColumn* from, int count)
{
    for (int k = 0; k < count; ++k)
    {
        into[k].space = std::max (into[k].space, from[k].space);
        into[k].lead = std::max (into[k].lead, from[k].lead);
    }
}

void SpreadNoteSpace (TSpacingColumn* cols, int column, int count, int duration, int space)
{
    if (duration <= 0 || column < 0 || column >= count)
        return;
    const int end = cols[column].clock + duration;
    for (int k = column; k + 1 < count && cols[k].clock < end; ++k)
    {
        cols[k].space = (int16_t) ((int64_t) space * (cols[k + 1].clock - cols[k].clock) / duration);
        if (cols[k + 1].clock >= end)
            break;
    }
}

void CTrkBar::CalcNoteSpace (const CBarItem& x, const CBarItem* previous, TSpacingColumn& column, bool firstColumn)
{
    const auto& rh = static_cast<const CRawHead&> (x);
    const int length = std::max (GetActualLength(), 1);
    if (x.type == kRestCode)
    {
        if (rh.GetDuration() >= length)
        {
            column.space = (int16_t) std::max<int> (column.space, Spacing (score, rh.GetIndex(), false, false));
            return;
        }
        int v = Spacing (score, rh.GetIndex(), rh.GetNumDots() > 0, rh.HasRhythm (CRawHead::kHasTuplet));
        if (rh.GetIndex() >= 4)
            v = std::max (v, 200);
        column.space = (int16_t) std::max<int> (column.space, v);
        return;
    }
    if (x.type != kNoteCode || rh.IsGrace())
        return;
    int n = Engraver().barToOther * 3 / 4;
    if (previous != nullptr && ! firstColumn)
    {
        const auto& v = static_cast<const CRawHead&> (*previous);
        n = Spacing (score, v.GetIndex(), v.GetNumDots() > 0, v.HasRhythm (CRawHead::kHasTuplet)) - 108;
    }
    const int d = Spacing (score, rh.GetIndex(), rh.GetNumDots() > 0, rh.HasRhythm (CRawHead::kHasTuplet));
    column.space = (int16_t) std::max<int> (column.space, d);
    juce::ignoreUnused (n);
}

void CTrkBar::AddSpacingNeeds (TSpacingColumn* cols, int count)
{
    if (cols == nullptr || count <= 0)
        return;
    // Each voice works on a private copy as large as the measure's column list.
    std::vector<TSpacingColumn> mine ((size_t) count);
    const int length = GetActualLength();
    int trailingGraces = 0;
    for (int voice = 0; voice < 8; ++voice)
        for (int staff = 0; staff < 8; ++staff)
        {
            for (int k = 0; k < count; ++k)
                mine[(size_t) k] = TSpacingColumn { cols[k].index, cols[k].clock, 0, 0, 0, 0 };
            const CBarItem* previous = nullptr;
            int graces = 0;
            bool any = false;
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            {
                if (i->GetStaff() != staff || i->GetVoice() != voice)
                    continue;
                int c = 0;
                for (int k = 0; k < count; ++k)
                    if (mine[(size_t) k].clock <= i->clock)
                        c = k;
                    else
                        break;
                auto& col = mine[(size_t) c];
                if (i->type == kClefCode)
                {
                    if (i->clock >= length)
                        cols[0].endRoom = (int16_t) ((c > 0 && col.clock - mine[(size_t) c - 1].clock > 239) ? 150 : 200);
                    else if (c == 0)
                        col.lead = (int16_t) std::max<int> (col.lead, 150);
                    else if (previous != nullptr && mine[(size_t) c - 1].space < 200)
                        mine[(size_t) c - 1].space = 200;
                }
                else if (IsGrace (*i))
                    ++graces;
                else if (IsMain (*i))
                {
                    any = true;
                    col.duration = (int16_t) static_cast<const CRawHead&> (*i).GetDuration();
                    CalcNoteSpace (*i, previous, col, c == 0);
                    if (graces > 0)
                    {
                        const int u = 25 + graces * 150;
                        if (previous != nullptr && c > 0)
                            mine[(size_t) c - 1].space = (int16_t) std::max (mine[(size_t) c - 1].space, (int16_t) (u + 50));
                        else
                            col.lead = (int16_t) std::max<int> (col.lead, u - Engraver().barToOther / 2);
                        graces = 0;
                    }
                    previous = i;
                }
            }
            if (! any && graces == 0)
                continue;
            for (int k = 0; k < count; ++k)
                if (mine[(size_t) k].duration > 0)
                    SpreadNoteSpace (mine.data(), k, count, mine[(size_t) k].duration, mine[(size_t) k].space);
            MergeSpacingColumns (cols, mine.data(), count);
            trailingGraces = std::max (trailingGraces, graces);
        }
    if (trailingGraces > 0)
        cols[count - 1].space = (int16_t) std::max<int> (cols[count - 1].space, trailingGraces == 1 ? 400 : trailingGraces * 100 + 200);
}

bool CBar::CalcSpacing (bool rebuild)
{
    if (GetFlag (kLocked))
        return true;
    if (width == 0)
        width = 1200;
    UpdateItemCache();
    const int pulses = std::max<int> (meter.numPulses, 1);
    const int beat = meter.barClocks / pulses;
    if (actualLength != meter.barClocks)
        CalcActualLength();

    // Columns: one per distinct clock of a main note, rest or guitar frame of any track.
    std::vector<TSpacingColumn> cols;
    cols.reserve (64);
    bool frames = false;
    int firstClock = -1;
    auto insert = [&cols] (int clock, int space)
    {
        auto at = std::lower_bound (cols.begin(), cols.end(), clock,
                                    [] (const TSpacingColumn& c, int v) { return c.clock < v; });
        if (at != cols.end() && at->clock == clock)
            return;
        cols.insert (at, TSpacingColumn { 0, (int16_t) clock, (int16_t) space, 0, 0, 0 });
    };
    if (score != nullptr)
        for (auto& track : score->tracks)
            if (auto* cell = track.GetTrkBar (index))
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (IsMain (*i) || i->type == kGuitarFrameCode)
                    {
                        if (firstClock < 0)
                            firstClock = i->clock;
                        frames = frames || i->type == kGuitarFrameCode;
                        insert (i->clock, 0);
                    }
    if (beat > 0 && (frames || actualLength < meter.barClocks))
    {
        const int fill = Spacing (score, std::clamp (480 / std::max<int> (meter.beatClocks, 1) + 2, 0, 7), false, false);
        for (int b = 0; b < meter.barClocks; b += beat)
            insert (b, fill);
    }
    else if (cols.empty() && meter.barClocks > 0 && beat > 0)
        for (int b = 0; b < meter.barClocks; b += beat)
            insert (b, Spacing (score, 3, false, false));
    if (cols.empty())
        cols.push_back (TSpacingColumn {});
    const int n = (int) cols.size();
    for (int k = 0; k < n; ++k)
        cols[(size_t) k].index = (int16_t) k;

    if (score != nullptr)
        for (auto& track : score->tracks)
        {
            const auto* staff = line != nullptr ? line->GetStaff (track.GetIndex()) : nullptr;
            if (track.trackType == 4 || (staff != nullptr && ! staff->IsVisible()))
                continue;
            if (auto* cell = track.GetTrkBar (index))
                cell->AddSpacingNeeds (cols.data(), n);
        }

    const auto& e = Engraver();
    int sum = 0;
    for (auto& c : cols)
    {
        if (GetFlag (kPickup) && firstClock > 0)
        {
            if (c.clock == firstClock)
                c.lead = (int16_t) std::max (c.lead - 25, 0);
            else if (c.clock < firstClock)
                c.space = 1;
        }
        if (c.space == 0)
            c.space = (int16_t) Spacing (score, 3, false, false);
        sum += c.space + c.lead;
    }
    auto& last = cols.back();
    last.space = (int16_t) std::max (std::max<int> (last.space, e.endOfBarSpace + 100) - e.endOfBarSpace, (int) e.endOfBarSpace);
    const int total = std::max (sum + cols[0].endRoom - e.endOfBarSpace, 1);
    bcWidth = (int16_t) std::min (total, 32767);
    spacedWidth = total;
    firstSlotSpace = cols[0].lead;

    if (rebuild)
    {
        // The beat chart: pulse i where the room of the columns before it ends.
        CItemStore keep;
        std::vector<uint8_t> record ((size_t) CBeatChart::SizeFor (n), 0);
        auto* chart = reinterpret_cast<CBeatChart*> (record.data());
        chart->Init (kBeatChartCode, CBeatChart::SizeFor (n));
        chart->numPulses = (int16_t) std::min (n, (int) CBeatChart::kMaxPulses);
        int before = 0;
        auto* p = chart->Pulses();
        for (int k = 0; k < chart->numPulses; ++k)
        {
            const auto& c = cols[(size_t) k];
            p[k].slot = (int16_t) std::clamp ((int) ((int64_t) (c.lead + before) * 1024 / total), 0, 1023);
            p[k].space = c.space;
            p[k].clock = c.clock;
            before += c.space + c.lead;
        }
        for (int k = 0; k < chart->numPulses; ++k)
            p[k].numSlots = (int16_t) ((k + 1 < chart->numPulses ? p[k + 1].slot : 1024) - p[k].slot);
        if (n == 1 && score != nullptr && score->centerSingleNotes)
            p[0] = TPulse { 410, 614, 0, 0 };
        for (auto* old = GetBeatChart(); old != nullptr; old = GetBeatChart())
        {
            items.RemoveItem (old);
            UpdateItemCache();
        }
        if (record.size() > (size_t) kMaxItemSize || AddItem (*chart) == nullptr)
            return false;
        UpdateItemCache();
        if (score != nullptr)
            for (auto& track : score->tracks)
                if (auto* cell = track.GetTrkBar (index))
                    cell->AssignSlots (0, 0x7fff);
    }
    firstPulseSlot = GetFirstPulseSlot();
    return true;
}

void CTrkBar::AssignSlots (int from, int to)
{
    auto* bar = GetBar();
    if (bar == nullptr || ! items.HasBuffer())
        return;
    const int length = bar->meter.barClocks;
    // Notes that moved: the joined items that start or end at their old slots follow.
    struct TRemap
    {
        int voice, oldSlot, newSlot;
        bool grace;
    };
    std::vector<TRemap> remap;
    std::array<bool, 64> voiceHasNotes {};
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == kNoteCode)
            voiceHasNotes[(size_t) (i->GetStaff() * 8 + i->GetVoice())] = true;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->clock < from || i->clock > to || i->type == kBeatChartCode)
            continue;
        int f = bar->ClockToSlot (i->clock, i->type == kGuitarFrameCode);
        if (i->type == kRestCode && static_cast<CRawHead*> (i)->GetIndex() <= 1
            && ! voiceHasNotes[(size_t) (i->GetStaff() * 8 + i->GetVoice())])
            f = 512;
        if (i->type == kClefCode && i->clock >= length)
            f = 1023;
        f = std::clamp (f, -129, 1023);
        if (i->type == kNoteCode || i->type == kRestCode)
            remap.push_back ({ i->GetVoice(), i->slot, f, IsGrace (*i) });
        if (i->Ops().HasEndPoint (*i) || i->type == kTupletCode)
            continue; // joined items follow their notes below
        i->slot = (int16_t) f;
    }
    auto moved = [&remap] (int voice, int slot, bool grace)
    {
        for (const auto& r : remap)
            if (r.oldSlot == slot && r.voice == voice && r.grace == grace)
                return r.newSlot;
        return slot;
    };
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if ((i->Ops().HasEndPoint (*i) || i->type == kTupletCode) && i->size >= (int) sizeof (CTieType)
            && i->clock >= from && i->clock <= to)
        {
            auto& tie = static_cast<CTieType&> (*i);
            const int newStart = moved (i->GetVoice(), i->slot, false);
            if (tie.endBar == 0)
                tie.endSlot = (int16_t) moved (i->GetVoice(), tie.endSlot, false);
            i->slot = (int16_t) newStart;
        }
    SortItems();
}
} // namespace kantorel
