/*
 * Puts slurs, ottavas, bends, barres, harp pedals and pedals into the cell at a pressed score
 * position. BeginInsert checks and keeps that position; CreateItem then saves the cell, lets the
 * tool's Build fill a temporary record, adds it and lets Placed adjust the stored item. Slurs and
 * ottavas also follow the drag with their end. Their handlers fetch the cell anew from track and
 * bar and write only if the dragged item is still in it and has the expected type.
 */
#include "edit/LineTools.h"
#include "edit/OttavaTask.h"

#include "items/Barre.h"

#include "edit/EditState.h"
#include "edit/PagePane.h"
#include "items/Bend.h"
#include "items/HarpPed.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/RawNote.h"
#include "items/Slur.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kantorel
{
// ---- CLineTool

int CLineTool::Slot() const
{
    // A start lies within 0 to 1023, while the end of a slur may reach 1024.
    return std::clamp (at.slot, 0, 1023);
}

int CLineTool::Clock() const
{
    return std::max (0, at.clock);
}

int CLineTool::Staff() const
{
    // The ossia rows and the staves a track lacks put the item on its first staff.
    const auto* track = score != nullptr ? score->GetTrack (at.track) : nullptr;
    // With two staves, rows 0 and 1 are kept and row 2 or -1 gives staff 0; a missing track counts
    // as one staff.
    const int staves = track != nullptr ? std::clamp (track->GetNumStaves(), 1, 3) : 1;
    return at.row >= 0 && at.row < staves ? at.row : 0;
}

bool CLineTool::BeginInsert (CScore* document, const juce::String& taskName, const TScorePos& where, int tool)
{
    // The cell pointer in the position must be the one the score holds now at that track and bar,
    // so a position taken before the cells changed is refused.
    if (document == nullptr || document->IsEmpty() || ! MakesTool (tool) || where.track < 0 || where.bar < 0
        || where.trkBarPtr == nullptr || document->GetTrkBar (where.track, where.bar) != where.trkBarPtr)
        return false;
    at = where;
    if (! StartTool (document, taskName, tool))
        return false;
    // Set only once the tool has started; the drag then holds the part the tool names, for an
    // ottava its end hook.
    hit = THit (true, DraggedPart());
    return true;
}

CBarItem* CLineTool::CreateItem()
{
    auto* cell = score != nullptr ? score->GetTrkBar (at.track, at.bar) : nullptr;
    // The save comes before the item goes in, and when it fails the cell is left as it was.
    if (cell == nullptr || ! SaveCell (*cell))
        return nullptr;
    // Items differ in size and are built in place, so the buffer has room for the largest one. It
    // ends with this call, which is why everything after AddItem works on the returned pointer.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    auto* record = reinterpret_cast<CBarItem*> (bytes.data());
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    // A refusal by the tool leaves the cell without a new item and the task neither changed nor
    // undoable.
    if (! Build (*record, *cell))
        return nullptr;
    auto* added = cell->AddItem (*record);
    if (added == nullptr)
        ThrowTaskMemoryError();
    Placed (*added, *cell);
    AddCellUpdate (*cell);
    SetChanged();
    undoable = true;
    return added;
}

void CLineTool::MouseDown (juce::Point<int> point, CBarItem*)
{
    CDragTask::MouseDown (point, nullptr);
}

// ---- CManualSlurTool

bool CManualSlurTool::Build (CBarItem& record, CTrkBar& cell)
{
    ConstructItemByType (ItemType::kSlur, &record, kMaxItemSize);
    int slot = Slot(), clock = Clock(), staff = Staff(), sPos = at.staffPos, voice = 0;
    // A pressed note of the cell gives the start: its slot, voice and the head nearest
    // the press.
    if (pressedNote != nullptr && cell.Items().Contains (pressedNote) && IsNote (pressedNote->type))
    {
        const auto& note = static_cast<const CRawNote&> (*pressedNote);
        slot = note.GetSlot();
        clock = std::max<int> (0, note.clock);
        staff = std::clamp (note.GetStaff(), 0, 2);
        voice = note.GetVoice();
        // The search starts from head 0 and moves on only for a strictly nearer head. With heads
        // at -2 and 3 and a press at 1, the distances are 3 and 2, so 3 is taken and the slur
        // starts at 3 + 2 = 5.
        int best = note.GetHeadCount() > 0 ? note.Head (0).sPos : sPos;
        for (int h = 1; h < note.GetHeadCount(); ++h)
            if (std::abs (note.Head (h).sPos - at.staffPos) < std::abs (best - at.staffPos))
                best = note.Head (h).sPos;
        sPos = best;
    }
    // The pressed note serves one Build only, so a later one cannot meet an outdated pointer.
    pressedNote = nullptr;
    record.InitItem (voice, clock, slot);
    record.SetStaff (staff);
    auto& slur = static_cast<CSlur&> (record);
    slur.SetStartStaff (staff);
    slur.SetEndStaff (staff);
    slur.SetAbove (true);
    slur.style = (uint8_t) (toolCode == 2 ? 1 : 0);
    // Above the head, a short curve to begin with: the drag draws the end.
    slur.startSPos = slur.endSPos = (int16_t) std::clamp (sPos + 2, -60, 60);
    slur.endBar = 0;
    // A start at slot 1000 would end at 1064 and is held at 1024.
    slur.endSlot = (int16_t) std::min (slot + 64, 1024);
    return true;
}

void CManualSlurTool::OnDrag (TGesture& g)
{
    auto* cell = score != nullptr ? score->GetTrkBar (at.track, at.bar) : nullptr;
    if (g.item == nullptr || cell == nullptr || ! cell->Items().Contains (g.item) || g.item->type != ItemType::kSlur
        || lastHit.track != at.track || lastHit.bar < 0)
        return;
    auto& slur = static_cast<CSlur&> (*g.item);
    // The bar count is limited because endBar holds 16 bits.
    const int bars = std::min (lastHit.bar - at.bar, 0x7fff);
    const int end = std::clamp (lastHit.slot, 0, 1024);
    // The end must stay after the start. For a slur from bar 5, slot 300, a pointer at slot 250 of
    // that bar changes nothing, while bar 6, slot 0 gives endBar 1 and endSlot 0.
    if (bars < 0 || (bars == 0 && end <= slur.GetSlot()))
        return;
    slur.endBar = (int16_t) bars;
    slur.endSlot = (int16_t) end;
    slur.endSPos = (int16_t) std::clamp (lastHit.staffPos, -60, 60);
    const auto* track = score->GetTrack (at.track);
    const int staves = track != nullptr ? std::clamp (track->GetNumStaves(), 1, 3) : 1;
    // A pointer outside the track's staves leaves the end on the staff it had.
    if (lastHit.row >= 0 && lastHit.row < staves)
        slur.SetEndStaff (lastHit.row);
    SetChanged();
    AddCellUpdate (*cell);
    if (g.pane != nullptr)
        g.pane->repaint();
}

void CManualSlurTool::OnRelease (TGesture&)
{
    SetChanged();
}

// ---- COttavaTool

bool COttavaTool::Build (CBarItem& record, CTrkBar& cell)
{
    ConstructItemByType (ItemType::kOttava, &record, kMaxItemSize);
    record.InitItem (0, Clock(), Slot());
    // The staff and position are filled in first because the lookup below takes the record itself.
    record.SetStaff (Staff());
    // Ottavas do not nest: a passage already shifted takes no second sign.
    if (cell.GetOttavaAt (record) != 0)
        return false;
    auto& ottava = static_cast<COttava&> (record);
    ottava.SetOttavaType (toolCode == 9 ? 1 : 0);
    ottava.SetFlag (COttava::kShowBrackets, true);
    ottava.SetFlag (COttava::kDashed, true);
    // Until the drag moves it, the sign runs to the last slot of its own bar, with the end clock
    // taken from that same slot.
    ottava.endBar = 0;
    ottava.endSlot = 1023;
    ottava.endClock = (int16_t) std::max (0, cell.SlotToClock ({ Staff(), 0 }, 1023));
    ottava.SetAllSegmentVOffsets (OttavaStartOffset (ottava.OttavaType()));
    return true;
}

void COttavaTool::Placed (CBarItem& item, CTrkBar& cell)
{
    cell.FitSpannerOffsets (item);
}

int COttavaTool::DraggedPart() const
{
    return COttava::kEndHook;
}

void COttavaTool::OnDrag (TGesture& g)
{
    auto* cell = score != nullptr ? score->GetTrkBar (at.track, at.bar) : nullptr;
    if (g.item == nullptr || cell == nullptr || ! cell->Items().Contains (g.item) || g.item->type != ItemType::kOttava
        || lastHit.track != at.track || lastHit.bar < 0)
        return;
    auto& ottava = static_cast<COttava&> (*g.item);
    int bars = std::min (lastHit.bar - at.bar, 0x7fff), end = std::clamp (lastHit.slot, 0, 1023);
    constexpr int kShortest = 150;
    // A pointer in an earlier bar counts as the start bar with its slot kept. From a start at 400,
    // a pointer at 450 gives an end at 550; from 950 the end stops at 1023, so the sign can be
    // shorter than kShortest near the barline.
    if (bars <= 0)
        bars = 0, end = std::min (std::max (end, ottava.GetSlot() + kShortest), 1023);
    // Only bar and slot follow the pointer here; the end clock is brought up to date at the
    // release.
    ottava.endBar = (int16_t) bars;
    ottava.endSlot = (int16_t) end;
    SetChanged();
    AddCellUpdate (*cell);
    if (g.pane != nullptr)
        g.pane->repaint();
}

void COttavaTool::OnRelease (TGesture& g)
{
    SetChanged();
    auto* cell = score != nullptr ? score->GetTrkBar (at.track, at.bar) : nullptr;
    if (cell == nullptr || g.item == nullptr || ! cell->Items().Contains (g.item) || g.item->type != ItemType::kOttava)
        return;
    auto& ottava = static_cast<COttava&> (*g.item);
    const CCellItemContext context (*cell);
    auto c = StepContext();
    c.moved = g.moved;
    ottava.Ops().DropAt (ottava, c, context);
    KeepStep (c);
    ottava.PullBackEnd (context);
    // The end clock is worked out after DropAt and PullBackEnd, which may still change the end it
    // is derived from. If no cell exists at the end bar, the old clock stays.
    if (auto* endCell = score->GetTrkBar (at.track, at.bar + std::max<int> (ottava.endBar, 0)))
        ottava.endClock = (int16_t) std::clamp (endCell->SlotToClock ({ ottava.GetStaff(), 0 }, ottava.endSlot), 0, 0x7fff);
    cell->FitSpannerOffsets (ottava);
    AddCellUpdate (*cell);
    if (g.pane != nullptr)
        g.pane->repaint();
}

// ---- CBendTool

int CBendTool::BendKindOfTool (int tool)
{
    // Tools 16 to 22 become kinds 0 to 6, so tool 18 gives 2.
    if (tool >= 16 && tool <= 22)
        return tool - 16;
    if (tool == 23)
        return CBend::kSlide;
    if (tool == 24)
        return 7;
    return -1;
}

bool CBendTool::Build (CBarItem& record, CTrkBar&)
{
    ConstructItemByType (ItemType::kBend, &record, kMaxItemSize);
    TScorePos p;
    p.voice = 0;
    p.clock = Clock();
    p.slot = Slot();
    p.staff = Staff();
    p.subtype = BendKindOfTool (toolCode);
    p.pitch = std::clamp (at.staffPos, -60, 60);
    auto& bend = static_cast<CBend&> (record);
    bend.InitAtCursor (p);
    // Start position and staff are written after InitAtCursor, so they hold the pressed values
    // whatever it set.
    bend.startSPos = (int16_t) p.pitch;
    bend.SetStartStaff (p.staff);
    return true;
}

// ---- CBarreTool

bool CBarreTool::Build (CBarItem& record, CTrkBar&)
{
    ConstructItemByType (ItemType::kBarre, &record, kMaxItemSize);
    TScorePos p;
    p.voice = 0;
    p.clock = Clock();
    p.slot = Slot();
    p.staff = Staff();
    p.subtype = toolCode == 25 ? 0 : 1;
    p.pitch = std::clamp (at.staffPos, -60, 60);
    auto& barre = static_cast<CBarre&> (record);
    barre.InitAtCursor (p);
    barre.startSPos = (int16_t) p.pitch;
    barre.SetStartStaff (p.staff);
    return true;
}

// ---- CHarpTool

bool CHarpTool::Build (CBarItem& record, CTrkBar& cell)
{
    ConstructItemByType (ItemType::kHarpPedal, &record, kMaxItemSize);
    record.InitItem (0, Clock(), Slot());
    record.SetStaff (Staff());
    auto& harp = static_cast<CHarpPed&> (record);
    harp.hOffset = 0;
    harp.vOffset = 0;
    harp.pedalType = 0;
    harp.change = 0;
    std::memset (harp.data, 0, sizeof (harp.data));
    // The pedals stay as the last setting before the press left them.
    const CHarpPed* last = nullptr;
    auto* track = cell.GetTrack();
    // The search walks back from the pressed bar and stops at the first bar that yields a setting.
    // Without a track it starts at -1 and never runs.
    for (int b = std::min (at.bar, track != nullptr ? track->GetTrkBarCount() - 1 : -1); b >= 0 && last == nullptr; --b)
    {
        const auto* c = track->GetTrkBar (b);
        if (c == nullptr || ! c->HasBuffer())
            continue;
        // In the pressed bar only settings up to the pressed slot count, in earlier bars all of
        // them, and the latest slot wins. With settings at 200, 450 and 700 and a press at 500,
        // the one at 450 is taken. The new record is not in the cell yet, so it cannot find
        // itself.
        for (const auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            if (i->type == ItemType::kHarpPedal && i->size >= CHarpPed::kSize && (b < at.bar || i->GetSlot() <= Slot()))
                if (last == nullptr || i->GetSlot() >= last->GetSlot())
                    last = static_cast<const CHarpPed*> (i);
    }
    if (last != nullptr)
    {
        std::memcpy (harp.data, last->data, sizeof (harp.data));
        harp.pedalType = last->pedalType;
    }
    return true;
}

// ---- CPedalTool

bool CPedalTool::Build (CBarItem& record, CTrkBar&)
{
    ConstructItemByType (ItemType::kPedal, &record, kMaxItemSize);
    TScorePos p;
    p.voice = 0;
    p.clock = Clock();
    p.slot = Slot();
    p.staff = Staff();
    // Tool 10 gives subtype 0, tool 11 gives 1, and so on.
    p.subtype = toolCode - 10;
    auto& pedal = static_cast<CPedal&> (record);
    pedal.InitAtCursor (p);
    pedal.SetAboveBit (false);
    pedal.startSPos = pedal.endSPos = -8;
    // The offset depends on bendKind, so it is chosen only after InitAtCursor has received the
    // subtype.
    pedal.startVOffset = (int16_t) (pedal.bendKind == CPedal::kBracket ? -100 : 0);
    pedal.endVOffset = pedal.startVOffset;
    return true;
}
} // namespace kantorel
