// Score-wide layout services: relayout and respacing of every measure and system, the
// name areas, removing a bracket level, adding an ottava line, the page-item list, and
// the clef and key a track starts with.

#include "items/Ottava.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/Staff.h"
#include "model/StructureEdits.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kantorel
{
// Reruns score-wide layout and makes edits that touch every system or the item lists. Both full
// passes work from measures to systems and end with BreakSystems, whose result they return; an
// empty score gives false. The remaining methods edit brackets, ottavas and page items in place,
// or answer queries about the play position and a track's first clef and key, reporting failure by
// false or null.
bool CScore::RelayoutAll()
{
    if (bars.IsEmpty())
        return false;
    for (auto& bar : bars)
        bar.CalcHeaderSpace();
    for (auto& line : lines)
        line.Relayout();
    return BreakSystems (true);
}

// Unlike RelayoutAll, this discards the widths held in userWidth: each measure in a system gets
// its bcWidth back before the system is justified.
bool CScore::RespaceAllBars()
{
    if (bars.IsEmpty())
        return false;
    for (auto& bar : bars)
        bar.CalcSpacing (false);
    for (auto& line : lines)
    {
        // A system's range may reach past the measures: firstBar 8 with numBars 4 in a score of 10
        // stops after measure 9, and negative indices are skipped.
        for (int b = line.firstBar; b < line.firstBar + line.numBars && b < bars.Count(); ++b)
            if (b >= 0)
                bars[b].userWidth = bars[b].bcWidth;
        line.Justify();
    }
    return BreakSystems (true);
}

void CScore::RecalcNameAreas()
{
    for (auto& line : lines)
        line.CalcNameAreaWidth();
}

void CScore::SetShowGroupNames (bool on)
{
    showGroupNames = on;
    RecalcNameAreas();
}

// Closes the gap a removed level leaves by moving the higher levels down one, on each staff the
// bracket spans and in each system. Removing level 1 moves 2 to 1 and 3 to 2, then clears 3.
void CScore::RemoveBracket (int level, int staff)
{
    constexpr int kLevels = 4;
    if (level < 0 || level >= kLevels || staff < 0 || staff >= tracks.Count())
        return;
    const int lastTrack = tracks.Count() - 1;
    for (auto& line : lines)
    {
        auto* first = line.GetStaff (staff);
        if (first == nullptr)
            continue;
        auto& removed = first->brackets[level];
        // Limits the span to the last track: with 6 tracks and staff 4, a span of 3 becomes 1.
        if (removed.staffSpan > lastTrack - staff)
            removed.staffSpan = (uint8_t) (lastTrack - staff);
        // Copied out because the first pass of the loop overwrites the record that removed refers
        // to.
        const int span = removed.staffSpan;
        const int removedOffset = removed.hOffset;
        for (int s = staff; s <= staff + span; ++s)
        {
            auto* st = line.GetStaff (s);
            if (st == nullptr)
                break;
            for (int k = level; k + 1 < kLevels; ++k)
            {
                const int offset = st->brackets[k + 1].hOffset;
                st->brackets[k] = st->brackets[k + 1];
                // Takes the removed bracket's offset out but stays at -100 or below: -700 with
                // -300 removed gives -400, while -350 would give -50 and becomes -100.
                st->brackets[k].hOffset = (int16_t) std::min (offset - removedOffset, -100);
            }
            // The shift leaves the top level's old record in place, so its type is cleared. For
            // level 3 the shift does nothing and this alone removes the bracket.
            st->brackets[kLevels - 1].type = 0;
        }
        line.CalcNameAreaWidth();
    }
}

// Builds the item in a local buffer, then copies it into a gap opened in the start measure's cell.
// The returned pointer is into the cell, and null means nothing was added.
CBarItem* CScore::AddOttava (int startBar, int startSlot, int endBar, int endSlot, int track, int value, int kind,
                             int flags, int staff)
{
    auto* cell = GetTrkBar (track, startBar);
    auto* endCell = GetTrkBar (track, endBar);
    if (cell == nullptr || endCell == nullptr || endBar < startBar || kind < 0 || kind > 3 || track < 0
        || startBar < 0)
        return nullptr;
    alignas (8) std::array<uint8_t, COttava::kSize + 8> bytes {};
    auto& o = *reinterpret_cast<COttava*> (bytes.data());
    o.Init (COttava::kCode, COttava::kSize);
    o.SetVoice (0);
    o.SetStaff (staff);
    o.slot = (int16_t) startSlot;
    o.clock = (int16_t) cell->SlotToClock ({ staff, 0 }, startSlot);
    // The kind takes the top two bits and the flags the low four: kind 2 with flags 5 gives 0x85.
    o.ottFlags = (uint8_t) ((kind << 6) | (flags & 0x0f));
    static constexpr int kShift[4] = { 12, -12, 24, -24 };
    o.pitchOffset = (int16_t) kShift[kind];
    o.vOffset = (int16_t) value;
    for (auto& v : o.lineVOffsets)
        v = (int16_t) value;
    o.endSlot = (int16_t) endSlot;
    // Stored relative to the start measure: from 5 to 7 gives 2, and 0 ends in the same measure.
    o.endBar = (int16_t) (endBar - startBar);
    o.endClock = (int16_t) endCell->SlotToClock ({ staff, 0 }, endSlot);
    ForgetStructurePlaces (*this);
    auto* gap = cell->InsertGapAtClock (o.clock, o.size);
    if (gap == nullptr)
        return nullptr;
    std::memcpy (gap, &o, (size_t) o.size);
    return gap;
}

CBarItem* CScore::GetPageItem (int n)
{
    return n >= 0 && n < pageItems.Count() ? pageItems.ItemAt (n) : nullptr;
}

CBarItem* CScore::InsertPageItemFirst (const CBarItem& item)
{
    ScoreDrawing().deferred.clear();
    return pageItems.InsertAt (0, item);
}

// Finds the item by address, so a pointer that is not in the list changes nothing, not even the
// deferred list.
void CScore::RemovePageItem (CBarItem* item)
{
    if (item == nullptr)
        return;
    for (int i = 0; i < pageItems.Count(); ++i)
        if (pageItems.ItemAt (i) == item)
        {
            ScoreDrawing().deferred.clear();
            pageItems.RemoveAt (item);
            return;
        }
}

void CScore::UpdateBarStatesKeepCell()
{
    // Saved before the update so that the same track and measure can be selected again afterwards.
    const int track = current.track, bar = current.bar;
    UpdateBarStates();
    SetCurrent (track, bar, -1);
}

// Sets only bar, clockExact, beat and clock, and only on success. A measure past the end becomes
// the last one, with its clock unchanged.
bool CScore::GetPlayPosition (TScorePos& pos)
{
    int bar = -1, clock = 0;
    const auto& source = ScoreServices().playPosition;
    if (! source || ! source (bar, clock) || bars.IsEmpty())
        return false;
    if (bar >= bars.Count())
        bar = bars.Count() - 1;
    const auto* measure = GetBar (bar);
    if (measure == nullptr)
        return false;
    // At least 1, to avoid dividing by zero below. With 480 clocks a beat, clock 1000 gives beat
    // 2, clock 40.
    const int beat = std::max<int> (measure->meter.beatClocks, 1);
    pos.bar = bar;
    pos.clockExact = clock;
    pos.beat = clock / beat;
    pos.clock = clock % beat;
    return true;
}

// Reads the first system that has measures; if the track has no staff there, later systems are not
// tried.
bool CScore::GetStartClefKey (int track, int row, int& clef, int& key)
{
    if (track < 0 || track >= tracks.Count())
        return false;
    for (auto& line : lines)
    {
        if (line.numBars <= 0)
            continue;
        const auto* staff = line.GetStaff (track);
        if (staff == nullptr)
            return false;
        const int subStaves = staff->GetSubStaffCount();
        // Row 3 means the first sub-staff and row 5 the last; other rows are clamped, so with two
        // sub-staves row 4 gives 1.
        const int sub = row == 3 ? 0 : row == 5 ? subStaves - 1 : std::clamp (row, 0, subStaves - 1);
        clef = staff->GetClef (sub);
        key = staff->GetKey();
        return true;
    }
    return false;
}
} // namespace kantorel
