// The re-anchoring of a dropped slur, bend, barre or group: its ends go to the nearest notes
// of its staff and voice, in the cells under the dropped anchors.

#include "edit/DragTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/Barre.h"
#include "items/Bend.h"
#include "items/Group.h"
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
    const int last = std::min (line.firstBar + line.numBars, s.GetBars().Count());
    for (int b = std::max (line.firstBar, 0); b < last; ++b)
    {
        auto& bar = s.GetBars()[b];
        if (bar.GetFlag (CBar::kHidden))
            continue;
        barIndex = b;
        if (GetBarSlotArea (bar, staff).right > x)
            break;
    }
    if (barIndex < 0)
        return false;
    auto& bar = s.GetBars()[barIndex];
    slot = std::clamp (bar.XToSlot (x, GetBarSlotArea (bar, staff)), 0, 1023);
    return true;
}

// The right edge of a system's last shown measure.
int LineRightX (CScore& s, CLine& line, int track)
{
    const auto* staff = line.GetStaff (track);
    int right = 0;
    const int last = std::min (line.firstBar + line.numBars, s.GetBars().Count());
    for (int b = std::max (line.firstBar, 0); b < last; ++b)
        if (! s.GetBars()[b].GetFlag (CBar::kHidden))
            right = GetBarSlotArea (s.GetBars()[b], staff).right;
    return right;
}

// The link flag of a slur (on a note or rest) or of a bend (on a note) at one end.
void SetLink (int type, CBarItem* at, bool start, bool on)
{
    // Groups find their notes by slot and mark none.
    if (at == nullptr || (type != ItemType::kSlur && type != ItemType::kBend))
        return;
    if (at->type == ItemType::kNote || at->type == ItemType::kRawNote)
    {
        auto& note = static_cast<CRawNote&> (*at);
        if (type == ItemType::kBend)
            note.SetLine (start ? CRawNote::kStartBend : CRawNote::kEndBend, on);
        else
            start ? note.SetSlurStart (on) : note.SetSlurEnd (on);
    }
    else if (at->type == ItemType::kRest && type == ItemType::kSlur)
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

bool ReanchorsOnDrop (const CBarItem& item)
{
    return item.type == ItemType::kSlur || item.type == ItemType::kBarre || item.type == ItemType::kGroup
           || (item.type == ItemType::kBend && static_cast<const CBend&> (item).bendKind != CBend::kSlide);
}

bool CDragTask::ReanchorSpan (TGesture& g, TPoint start, TPoint end, TPoint first, TPoint last)
{
    if (score == nullptr || g.cell == nullptr || g.item == nullptr || ! ReanchorsOnDrop (*g.item)
        || ! g.cell->Items().Contains (g.item))
        return false;
    auto& s = *score;
    const int track = g.cell->track, oldBar = g.cell->GetIndex();
    // The row of measures the drop lies in: the system, or the scroll view's one row.
    auto* line = s.IsScrollView() ? &s.GetScrollLine() : s.GetBars()[oldBar].GetLine();
    if (line == nullptr)
        return false;
    auto* spanner = static_cast<CTieType*> (g.item);
    const int type = spanner->type;
    // Slurs start and end on rests too, bends on notes only.
    const bool notesOnly = type != ItemType::kSlur;
    const TStaffVoice startPair { spanner->GetStartStaff(), spanner->GetVoice() };
    const TStaffVoice endPair { spanner->GetEndStaff(), spanner->GetVoice() };
    // A drag that moved an end's slot past its measure (a group's) counts 1024 slots a
    // measure: an end drawn beyond the measure drops in the measure the slot counts into.
    const auto* staff = line->GetStaff (track);
    const auto carried = [&s, track, staff] (int bar, int slot, int hOffset, int& x)
    {
        if ((slot >= 0 && slot <= 1024) || bar < 0 || bar >= s.GetBars().Count())
            return;
        if (slot < 0 && (bar == 0 || x > GetBarSlotArea (s.GetBars()[bar - 1], staff).right))
            return;
        if (slot > 1024 && (bar + 1 >= s.GetBars().Count() || x < GetBarSlotArea (s.GetBars()[bar + 1], staff).left))
            return;
        for (; slot < 0 && bar > 0; --bar)
            slot += 1024;
        for (; slot > 1024 && bar + 1 < s.GetBars().Count(); ++bar)
            slot -= 1024;
        if (auto* c = s.GetTrkBar (track, bar); c != nullptr && c->HasBuffer())
        {
            const CCellItemContext there (CCellItemContext::PlacesOf (*c));
            x = there.SlotToX (std::clamp (slot, 0, 1024)) + there.ToUnits (hOffset);
        }
    };
    carried (oldBar, spanner->slot, spanner->startHOffset, start.x);
    carried (oldBar + std::max<int> (spanner->endBar, 0), spanner->endSlot, spanner->endHOffset, end.x);

    int startBar = -1, startSlot = 0;
    if (! PlaceInLine (s, *line, track, start.x, startBar, startSlot))
        return false;
    auto* startCell = s.GetTrkBar (track, startBar);
    if (startCell == nullptr || ! startCell->HasBuffer())
        return false;
    auto* startNote = startCell->FindNearestNote (startPair, startSlot, notesOnly);
    if (startNote == nullptr)
        return false;
    const int newSlot = startNote->Ops().GetSlot (*startNote), newClock = startNote->clock;

    // The end: the nearest note under the dropped end when it lies on this system, else
    // where it stood (measure, slot and offset).
    const int oldEndBar = std::min (oldBar + std::max<int> (spanner->endBar, 0), s.GetBars().Count() - 1);
    int endBar = oldEndBar, endSlot = spanner->endSlot;
    CTrkBar* endCell = nullptr;
    CBarItem* endNote = nullptr;
    if (int b = -1, slot = 0; end.x <= LineRightX (s, *line, track) && PlaceInLine (s, *line, track, end.x, b, slot))
        if ((endCell = s.GetTrkBar (track, b)) != nullptr && endCell->HasBuffer())
            if ((endNote = endCell->FindNearestNote (endPair, slot, notesOnly)) == startNote)
                endNote = nullptr;
    if (endNote != nullptr)
    {
        endBar = endCell->GetIndex();
        endSlot = endNote->Ops().GetSlot (*endNote);
    }
    // A brace and a vertical bracket end on their start's vertical line.
    const bool endAtStart = type == ItemType::kGroup
                            && (static_cast<const CGroup&> (*spanner).bendKind == CGroup::kBrace
                                || static_cast<const CGroup&> (*spanner).bendKind == CGroup::kVerticalBracket);
    if (endAtStart)
    {
        endNote = nullptr;
        endCell = nullptr;
        endBar = startBar;
        endSlot = newSlot;
    }
    // An end before the start leaves the item where the drop put it.
    else if (endBar < startBar || (endBar == startBar && endSlot <= newSlot))
        return false;

    // Every cell whose records change is saved before the first change.
    for (const int b : { oldBar, oldEndBar, startBar, endBar })
        if (! SaveTrackBar (track, b))
            ThrowTaskMemoryError();

    // The old notes: where they stand, to check their marks once the item has moved (the
    // copy of a Ctrl drag leaves the original its notes).
    struct TOldNote
    {
        CTrkBar* cell = nullptr;
        int slot = 0;
    };
    std::vector<TOldNote> oldNotes;
    if (! EditState().ctrl)
    {
        if (auto* n = g.cell->FindStartNote (*spanner, nullptr))
            oldNotes.push_back ({ g.cell, n->Ops().GetSlot (*n) });
        CTrkBar* in = nullptr;
        if (auto* n = g.cell->FindEndNote (*spanner, &in); n != nullptr && in != nullptr)
            oldNotes.push_back ({ in, n->Ops().GetSlot (*n) });
    }
    SetLink (type, startNote, true, true);
    SetLink (type, endNote, false, true);

    // The offsets that keep both anchors where they were dropped, in the start cell's
    // measure; the end counts its measures from there.
    const CCellItemContext at (CCellItemContext::PlacesOf (*startCell));
    const int startX = at.SlotToX (newSlot);
    const int startH = OffsetReaching (start.x, at.FromUnits (start.x - startX),
                                       [&] (int o) { return startX + at.ToUnits (o); });
    const int span = endBar - startBar;
    const int endH = endAtStart          ? startH
                     : endNote == nullptr ? spanner->endHOffset
                         : OffsetReaching (end.x, at.FromUnits (end.x - at.GetSpanEndX (span, endSlot, 0)),
                                           [&] (int o) { return at.GetSpanEndX (span, endSlot, o); });
    // A bend's change points count their slots from its start: where each lies now.
    const CCellItemContext here (CCellItemContext::PlacesOf (*g.cell));
    std::vector<int> pointX;
    if (type == ItemType::kBend)
    {
        const auto& bend = static_cast<const CBend&> (*spanner);
        for (int k = 0; k < bend.PointCount(); ++k)
            pointX.push_back (here.GetSpanEndX (0, bend.slot + bend.GetPoint (k)->slot, bend.startHOffset));
    }
    // The move itself (into the start note's cell when that is another one).
    TScorePos from, to;
    from.bar = oldBar;
    to.bar = startBar;
    to.clock = newClock;
    to.slot = newSlot;
    to.staff = -1; // the staves stay
    to.xOffset = startH;
    to.yOffset = spanner->startVOffset;
    const TSpanEnd spanEnd { endBar, endSlot, endH, spanner->endVOffset, spanner->GetEndStaff() };
    if (! spanner->MoveSpan (from, to, spanEnd, here) || to.item == nullptr)
        ThrowTaskMemoryError();
    if (startCell != g.cell)
    {
        g.cell->Compact();
        g.cell->RecalcClocks();
        AddCellUpdate (*g.cell);
        g.cell = startCell;
    }
    g.item = item = to.item;
    spanner = static_cast<CTieType*> (to.item);
    if (type == ItemType::kBend)
    {
        // Each change point keeps its x: the first slot from the new start at or right of
        // it, within the bend's span.
        auto& bend = static_cast<CBend&> (*spanner);
        const int reach = std::max (100, span * 1024 + endSlot - newSlot);
        for (int k = 0; k < std::min (bend.PointCount(), (int) pointX.size()); ++k)
        {
            int lo = 50, hi = std::max (50, reach - 50);
            while (lo < hi)
            {
                const int mid = (lo + hi) / 2;
                if (at.GetSpanEndX (0, newSlot + mid, bend.startHOffset) < pointX[(size_t) k])
                    lo = mid + 1;
                else
                    hi = mid;
            }
            bend.GetPoint (k)->slot = (int16_t) lo;
        }
    }
    // An old note keeps its mark only while another item of the kind still starts or ends
    // there.
    for (const auto& old : oldNotes)
    {
        CBarItem* c = nullptr;
        while (old.cell->NextNoteOrRest (c, { -1, spanner->GetVoice() }))
            if (c->Ops().GetSlot (*c) != old.slot)
                continue;
            else if (c->type == ItemType::kRest)
            {
                auto& rest = static_cast<CRest&> (*c);
                if (rest.HasLine (CRest::kSlurOut) && old.cell->FindSlurFrom (rest) == nullptr)
                    rest.SetLine (CRest::kSlurOut, false);
                if (rest.HasLine (CRest::kSlurIn) && old.cell->FindSlurTo (rest) == nullptr)
                    rest.SetLine (CRest::kSlurIn, false);
            }
            else
                old.cell->ValidateNoteLinks (*c);
    }
    // A horizontal bracket's ends sit just outside its new notes.
    if (type == ItemType::kGroup)
        static_cast<CGroup&> (*spanner).AfterMove (1, at);
    // The curve lands where it was dropped, the new notes' end adjustments taken in.
    if (! spanner->Ops().SkipsDropCorrection (*spanner))
        spanner->CorrectDropOffsets (first, last, at);
    AddCellUpdate (*startCell);
    if (endCell != nullptr)
        AddCellUpdate (*endCell);
    SetRepaintAll();
    SetChanged();
    return true;
}
} // namespace kantorel
