// The re-anchoring of a dropped slur: its ends go to the nearest notes of its staff and
// voice, in the cells under the dropped anchors.

#include "edit/DragTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "items/ScorePos.h"
#include "items/Slur.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The shown measure of a system whose slot area reaches past x (the last one when none
// does) and the slot there; false for a system without shown measures.
bool PlaceInLine (CScore& s, CLine& line, int track, int x, int& barIndex, int& slot)
{
    barIndex = -1;
    const auto* staff = line.GetStaff (track);
    const int last = std::min (line.firstBar + line.numBars, s.bars.Count());
    for (int b = std::max (line.firstBar, 0); b < last; ++b)
    {
        auto& bar = s.bars[b];
        if (bar.GetFlag (CBar::kHidden))
            continue;
        barIndex = b;
        if (GetBarSlotArea (bar, staff).right > x)
            break;
    }
    if (barIndex < 0)
        return false;
    auto& bar = s.bars[barIndex];
    slot = std::clamp (bar.XToSlot (x, GetBarSlotArea (bar, staff)), 0, 1023);
    return true;
}

// The right edge of a system's last shown measure.
int LineRightX (CScore& s, CLine& line, int track)
{
    const auto* staff = line.GetStaff (track);
    int right = 0;
    const int last = std::min (line.firstBar + line.numBars, s.bars.Count());
    for (int b = std::max (line.firstBar, 0); b < last; ++b)
        if (! s.bars[b].GetFlag (CBar::kHidden))
            right = GetBarSlotArea (s.bars[b], staff).right;
    return right;
}

// The slur flag of a note or rest at one end.
void SetSlurLink (CBarItem* at, bool start, bool on)
{
    if (at == nullptr)
        return;
    if (at->type == ItemType::kNote || at->type == ItemType::kRawNote)
    {
        auto& note = static_cast<CRawNote&> (*at);
        start ? note.SetSlurStart (on) : note.SetSlurEnd (on);
    }
    else if (at->type == ItemType::kRest)
        static_cast<CRest&> (*at).SetLine (start ? CRest::kSlurOut : CRest::kSlurIn, on);
}

// The offset (hundredths of a space) that puts x(offset) at x: the first one at or right
// of it, x(offset) rising with the offset.
template <typename XOf>
int OffsetReaching (int x, int estimate, XOf xOf)
{
    int o = std::clamp (estimate, -32768, 32767);
    for (int guard = 0; guard < 256 && o > -32768 && xOf (o) > x; ++guard)
        --o;
    for (int guard = 0; guard < 256 && o < 32767 && xOf (o) < x; ++guard)
        ++o;
    return o;
}
} // namespace

bool CDragTask::ReanchorSpan (TGesture& g, TPoint start, TPoint end, TPoint first, TPoint last)
{
    if (score == nullptr || g.cell == nullptr || g.item == nullptr || g.item->type != ItemType::kSlur
        || ! g.cell->Items().Contains (g.item))
        return false;
    auto& s = *score;
    const int track = g.cell->track, oldBar = g.cell->GetIndex();
    auto* line = s.bars[oldBar].GetLine();
    if (line == nullptr)
        return false;
    auto* slur = static_cast<CSlur*> (g.item);
    const TStaffVoice startPair { slur->GetStartStaff(), slur->GetVoice() };
    const TStaffVoice endPair { slur->GetEndStaff(), slur->GetVoice() };

    int startBar = -1, startSlot = 0;
    if (! PlaceInLine (s, *line, track, start.x, startBar, startSlot))
        return false;
    auto* startCell = s.GetTrkBar (track, startBar);
    if (startCell == nullptr || ! startCell->HasBuffer())
        return false;
    auto* startNote = startCell->FindNearestNote (startPair, startSlot, false);
    if (startNote == nullptr)
        return false;
    const int newSlot = startNote->Ops().GetSlot (*startNote), newClock = startNote->clock;

    // The end: the nearest note under the dropped end when it lies on this system, else
    // where it stood (measure, slot and offset).
    const int oldEndBar = std::min (oldBar + std::max<int> (slur->endBar, 0), s.bars.Count() - 1);
    int endBar = oldEndBar, endSlot = slur->endSlot;
    CTrkBar* endCell = nullptr;
    CBarItem* endNote = nullptr;
    if (int b = -1, slot = 0; end.x <= LineRightX (s, *line, track) && PlaceInLine (s, *line, track, end.x, b, slot))
        if ((endCell = s.GetTrkBar (track, b)) != nullptr && endCell->HasBuffer())
            if ((endNote = endCell->FindNearestNote (endPair, slot, false)) == startNote)
                endNote = nullptr;
    if (endNote != nullptr)
    {
        endBar = endCell->GetIndex();
        endSlot = endNote->Ops().GetSlot (*endNote);
    }
    // An end before the start leaves the slur where the drop put it.
    if (endBar < startBar || (endBar == startBar && endSlot <= newSlot))
        return false;

    // Every cell whose records change is saved before the first change.
    for (const int b : { oldBar, oldEndBar, startBar, endBar })
        if (! SaveTrackBar (track, b))
            ThrowTaskMemoryError();

    if (! EditState().ctrl)
    {
        // The copy of a Ctrl drag leaves the original its notes.
        SetSlurLink (g.cell->FindStartNote (*slur, nullptr), true, false);
        SetSlurLink (g.cell->FindEndNote (*slur, nullptr), false, false);
    }
    SetSlurLink (startNote, true, true);
    SetSlurLink (endNote, false, true);

    // The offsets that keep both anchors where they were dropped, in the start cell's
    // measure; the end counts its measures from there.
    const CCellItemContext at (CCellItemContext::PlacesOf (*startCell));
    const int startX = at.SlotToX (newSlot);
    const int startH = OffsetReaching (start.x, at.FromUnits (start.x - startX),
                                       [&] (int o) { return startX + at.ToUnits (o); });
    const int span = endBar - startBar;
    const int endH = endNote == nullptr
                         ? slur->endHOffset
                         : OffsetReaching (end.x, at.FromUnits (end.x - at.GetSpanEndX (span, endSlot, 0)),
                                           [&] (int o) { return at.GetSpanEndX (span, endSlot, o); });
    // The move itself (into the start note's cell when that is another one).
    TScorePos from, to;
    from.bar = oldBar;
    to.bar = startBar;
    to.clock = newClock;
    to.slot = newSlot;
    to.staff = -1; // the staves stay
    to.xOffset = startH;
    to.yOffset = slur->startVOffset;
    const TSpanEnd spanEnd { endBar, endSlot, endH, slur->endVOffset, slur->GetEndStaff() };
    const CCellItemContext here (CCellItemContext::PlacesOf (*g.cell));
    if (! slur->MoveSpan (from, to, spanEnd, here) || to.item == nullptr)
        ThrowTaskMemoryError();
    if (startCell != g.cell)
    {
        g.cell->Compact();
        g.cell->RecalcClocks();
        AddCellUpdate (*g.cell);
        g.cell = startCell;
    }
    g.item = item = to.item;
    slur = static_cast<CSlur*> (to.item);
    // The curve lands where it was dropped, the new notes' end adjustments taken in.
    slur->CorrectDropOffsets (first, last, at);
    AddCellUpdate (*startCell);
    if (endCell != nullptr)
        AddCellUpdate (*endCell);
    SetRepaintAll();
    SetChanged();
    return true;
}
} // namespace kantorel
