/*
 * Turns the selected notes into slurs, bends, pedals and groups, and extends an existing slur to
 * the next note. The add tasks share one pass per staff: WalkBarsOfStaff resets the collected
 * state, OnItem gathers the first and last note with their extremes, and Finish fills the record
 * through SetStart, SetEnd and Shape, in that order, and stores it in the first note's cell. The
 * bend, pedal and group tasks put in their own steps for building or shaping. Storing or saving
 * can move a cell's records, so notes are found again by slot and items are remembered by offset.
 */
#include "edit/SlurTasks.h"
#include "edit/EditTasks.h"

#include "edit/UndoList.h"
#include "items/Bend.h"
#include "items/Group.h"
#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pedal.h"
#include "items/RawNote.h"
#include "items/Slur.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// The cast goes down without a check, so callers test for kNote first.
CRawNote& AsNote (CRawHead& n)
{
    return static_cast<CRawNote&> (static_cast<CBarItem&> (n));
}

// The staff of a note's first head (a rest's own staff).
int FirstHeadStaff (const CRawHead& n)
{
    if (n.type == ItemType::kNote || n.type == ItemType::kRawNote)
    {
        const auto& note = static_cast<const CRawNote&> (static_cast<const CBarItem&> (n));
        if (note.GetHeadCount() > 0)
            return note.Head (0).GetStaff();
    }
    return n.GetStaff();
}

// A live note of the pair at a slot of the cell; null when none.
CRawNote* NoteAtSlot (CTrkBar& cell, TStaffVoice pair, int slot)
{
    // A rest at the slot does not count, so the result is null there too. Used to find a note
    // again once its old pointer no longer holds.
    CBarItem* c = nullptr;
    while (cell.NextNote (c, pair))
        if (c->slot == slot && c->type == ItemType::kNote)
            return static_cast<CRawNote*> (c);
    return nullptr;
}

bool CellHoldsLyric (const CTrkBar& cell)
{
    if (! cell.HasBuffer())
        return false;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if (i->type == ItemType::kLyric)
            return true;
    return false;
}
} // namespace

// Maps a palette parameter to a bend kind: 0 to 22 stay as they are, 23 is the slide, and higher
// ones move down by two, so 24 gives 22 and 30 gives 28. Negative parameters give 0.
int BendKindOfParameter (int parameter)
{
    if (parameter == 23)
        return CBend::kSlide;
    return parameter > 23 ? parameter - 2 : std::max (parameter, 0);
}

// ---- CAddSlurTask

void CAddSlurTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    listCapacity = kMaxListed;
}

// The item is remembered by track, bar and byte offset, not by pointer, so it is looked up afresh
// on each call. The result is null before anything was stored, when the cell or its buffer is
// gone, when the offset leaves no room for an item header, or when the item was deleted.
CBarItem* CAddSlurTask::MadeItem() const
{
    if (score == nullptr || made.offset < 0)
        return nullptr;
    auto* c = score->GetTrkBar (made.track, made.bar);
    if (c == nullptr || ! c->HasBuffer() || made.offset + kBarItemHeaderSize > c->Items().Length())
        return nullptr;
    auto* i = reinterpret_cast<CBarItem*> (c->Items().Data() + made.offset);
    return i->IsDeleted() ? nullptr : i;
}

void CAddSlurTask::Execute()
{
    // A first record is built before the walk begins; WalkBarsOfStaff then builds it afresh for
    // each staff, so nothing of one staff's item carries over to the next.
    std::memset (buildArea.data(), 0, buildArea.size());
    Record().Init (kEndMarkerType, kBarItemHeaderSize);
    BuildItem();
    walkByStaff = true;
    relayoutOnDelete = false;
    SetDeselect (false);
    Run();
    // The notes stay selected after a bend (so that another bend can follow).
    if (score != nullptr && commandId != cmd::AddMark)
        score->GetSelection().DeselectAll();
}

// The length in slots, counting 1024 for a bar: from slot 256 to slot 512 one bar later it is 512
// - 256 + 1024 = 1280. The const_cast only reaches Record(); nothing is written.
int CAddSlurTask::Span() const
{
    const auto& r = const_cast<CAddSlurTask*> (this)->Record();
    return r.endSlot - r.slot + 1024 * r.endBar;
}

void CAddSlurTask::WalkBarsOfStaff()
{
    if (score == nullptr)
        return;
    // OnItem takes one voice at a time, so the all-voices setting is switched off for the walk.
    // Both it and the voice are put back afterwards, as they belong to the user's position.
    const bool allVoices = score->GetCurrentPos().allVoices;
    const int voice = score->GetCurrentPos().voice;
    score->GetCurrentPos().allVoices = false;
    std::memset (buildArea.data(), 0, buildArea.size());
    Record().Init (kEndMarkerType, kBarItemHeaderSize);
    BuildItem();
    // Starting values beyond the real positions, so that the first note replaces both.
    highest = -32767;
    lowest = 32767;
    firstNote = lastNote = nullptr;
    firstCell = lastCell = recentCell = nullptr;
    firstBar = lastBar = -1;
    stemUp = stemDown = 0;
    noteCount = 0;
    listed.clear();
    CCruise::WalkBarsOfStaff();
    // A staff on which nothing was collected gets no item.
    if (firstNote != nullptr)
        Finish();
    score->GetCurrentPos().allVoices = allVoices;
    score->GetCurrentPos().voice = voice;
}

void CAddSlurTask::OnItem()
{
    // Items of voices other than the one being walked are left out.
    if (item == nullptr || cell == nullptr || item->GetVoice() != voicePass)
        return;
    if (CollectsRests())
    {
        if (item->type != ItemType::kNote && item->type != ItemType::kRest)
            return;
        auto& n = static_cast<CRawHead&> (*item);
        if (firstNote == nullptr)
        {
            firstNote = &n;
            firstCell = cell;
            firstBar = curBar;
        }
        else
        {
            // Each later item overwrites the last one, so lastNote ends as the final item of the
            // walk. With a single item it stays null, and Finish, SetEnd and Shape take that as
            // the one-note case.
            lastNote = &n;
            lastCell = cell;
            lastBar = curBar;
        }
        recentCell = cell;
        if (item->type == ItemType::kNote)
        {
            highest = std::max (highest, n.GetEdgeSPosWithMarks (true, false, CellItems()));
            lowest = std::min (lowest, n.GetEdgeSPosWithMarks (false, false, CellItems()));
        }
        else
        {
            // A rest is not asked for an edge with marks; its own staff position serves as both
            // its top and its bottom.
            highest = std::max (highest, n.Ops().GetSPos (n));
            lowest = std::min (lowest, n.Ops().GetSPos (n));
        }
        ++noteCount;
        item->Ops().DeselectAll (*item);
        return;
    }
    if (item->type == ItemType::kNote)
        AddNote (static_cast<CRawHead&> (*item));
}

void CAddSlurTask::AddNote (CRawHead& note)
{
    if (firstNote == nullptr)
    {
        firstNote = &note;
        firstCell = cell;
        firstBar = curBar;
    }
    else
    {
        lastNote = &note;
        lastCell = cell;
        lastBar = curBar;
    }
    recentCell = cell;
    // The stem counts let SetStart choose the side by majority.
    if (note.IsStemUp())
        ++stemUp;
    else
        ++stemDown;
    // The grace setting comes from the first note, not from this one, so all the edges are
    // measured the same way.
    const bool grace = firstNote->IsGrace();
    highest = std::max (highest, note.GetEdgeSPosWithMarks (true, grace, CellItems()));
    lowest = std::min (lowest, note.GetEdgeSPosWithMarks (false, grace, CellItems()));
    ++noteCount;
    // A note is listed once, and no longer when the list is full. noteCount and the extremes still
    // take in the notes that are not listed.
    const bool known = std::any_of (listed.begin(), listed.end(), [&] (const TListed& l) { return l.note == &note; });
    if (! known && (int) listed.size() < listCapacity)
        listed.push_back ({ &note, cell });
}

void CAddSlurTask::BuildItem()
{
    auto& r = Record();
    // The constructor gets the whole build area as its room; the size field is then set to what a
    // slur really takes.
    ConstructItemByType (ItemType::kSlur, &r, (int) buildArea.size());
    r.size = (uint16_t) CSlur::kSize;
}

// Chooses the side first, because the start height is the note's edge on that side. It needs the
// first note and its cell, the stem counts and the lyric flag, so it can run only after the walk
// and the lyric test.
void CAddSlurTask::SetStart()
{
    auto& r = Record();
    const auto& ctx = CellItems();
    const bool isGroup = IsGroup();
    if (lyric)
        above = true;
    else if (! isGroup || GroupKind() == CGroup::kHorizontalBracket)
    {
        const TStaffVoice own { firstNote->GetStaff(), firstNote->GetVoice() };
        if (firstCell->UsesOtherVoice (own))
            above = firstNote->IsStemUp(); // beside another voice: on the stem side
        else if (firstNote->IsGrace())
            above = false;
        else
        {
            // Alone: opposite the stems, below when the stems turn from up to down.
            above = stemDown > stemUp || (stemDown == stemUp && ! firstNote->IsStemUp());
            if (firstNote->IsStemUp() && lastNote != nullptr && ! lastNote->IsStemUp())
                above = false;
        }
    }
    else
        above = true;
    r.SetAboveBit (above);
    r.InitItem (firstNote->GetVoice(), firstNote->clock, firstNote->slot);
    r.CBarItem::SetStaff (FirstHeadStaff (*firstNote));
    r.SetStartStaff (FirstHeadStaff (*firstNote));
    r.SetEndStaff (FirstHeadStaff (*firstNote));
    if (firstNote->type == ItemType::kNote)
    {
        auto& note = AsNote (*firstNote);
        if (note.GetHeadCount() > 0)
            r.SetPitch (note.Head (0).pitch);
        r.startSPos = (int16_t) firstNote->GetEdgeSPosWithMarks (above, firstNote->IsGrace(), ctx);
    }
    else
        r.startSPos = (int16_t) firstNote->Ops().GetSPos (*firstNote);
    // The end begins as a copy of the start in staff and height, so the record is complete even
    // when SetEnd finds no last note.
    r.endSPos = r.startSPos;
}

void CAddSlurTask::SetEnd()
{
    if (lastNote == nullptr)
        return;
    auto& r = Record();
    r.SetEndStaff (FirstHeadStaff (*lastNote));
    if (lastNote->type == ItemType::kNote)
    {
        // The last note may lie in another measure, so its edge is measured with the items of its
        // own cell.
        const CCellItemContext lastItems (*lastCell);
        r.endSPos = (int16_t) lastNote->GetEdgeSPosWithMarks (above, firstNote->IsGrace(), lastItems);
    }
    else
        r.endSPos = (int16_t) lastNote->Ops().GetSPos (*lastNote);
    // endBar counts from the first bar while endSlot is a slot within the end bar: from bar 4 to
    // bar 6, endBar is 2.
    r.endBar = (int16_t) (lastBar - firstBar);
    r.endSlot = (int16_t) lastNote->slot;
}

// Sets the slur's curve and, for a single note, its end. It reads the start height and the span,
// so SetStart and SetEnd must have run.
void CAddSlurTask::Shape()
{
    auto& r = Record();
    int curve = -100;
    if (lastNote != nullptr)
    {
        const int span = Span();
        const int start = r.startSPos;
        const bool grace = firstNote->IsGrace();
        if (! grace)
        {
            // The curve must clear the outermost note plus some room, which is wider from a full
            // bar on. Above, negative values are used: start 4, highest 6 and a short span give (4
            // - 6 - 3) * 50 = -250. Below, start -2 and lowest -4 give (-2 + 4 + 3) * 50 = 250.
            const int room = span >= 1024 ? 5 : 3;
            curve = above ? (start - highest - room) * 50 : (start - lowest + room) * 50;
        }
        else if (above)
            curve = (start - highest) * 50 - 25;
        else
        {
            // Below grace notes the ends hang from the top head, one position under it, so a top
            // of 5 gives 4. The start keeps its measured edge unless the first stem is up.
            if (firstNote->IsStemUp())
                r.startSPos = (int16_t) (firstNote->GetTopSPos() - 1);
            r.endSPos = (int16_t) (lastNote->GetTopSPos() - 1);
            curve = 12;
        }
    }
    else
    {
        // With no last note the item reaches 256 slots on, but not past its own measure: slot 256
        // ends at 512, slot 896 at 1024 and not 1152.
        r.endBar = 0;
        r.endSlot = (int16_t) std::min (r.slot + 256, 1024);
        r.endSPos = r.startSPos;
    }
    if (r.type == ItemType::kSlur)
    {
        auto& slur = static_cast<CSlur&> (static_cast<CBarItem&> (r));
        // The clamp keeps the height within the 16-bit field however far apart the notes lie.
        slur.ctrlY0 = slur.ctrlY1 = (int16_t) std::clamp (curve, -32000, 32000);
        // From a bar and a half on (1536 slots) the control points move out towards the ends, from
        // 256 and 768 to 204 and 819. The span is asked for again because the one-note case has
        // only just set the end.
        const bool longSpan = Span() >= 1536;
        slur.ctrlX0 = (int16_t) (longSpan ? 204 : 256);
        slur.ctrlX1 = (int16_t) (longSpan ? 819 : 768);
    }
}

void CAddSlurTask::Finish()
{
    // A single note of a spanner that is not a group reaches on to the next note of its
    // voice in the same measure.
    if (lastNote == nullptr && ! IsGroup() && ! CollectsRests())
    {
        const TStaffVoice pair { firstNote->GetStaff(), firstNote->GetVoice() };
        // The search stops at the first note or rest after the start. A rest there leaves lastNote
        // null, and the item keeps its one-note length.
        for (CBarItem* c = firstNote; firstCell->NextItem (c, pair);)
            if (c->type == ItemType::kNote || c->type == ItemType::kRest)
            {
                if (c->type == ItemType::kNote)
                {
                    lastNote = static_cast<CRawHead*> (c);
                    lastCell = firstCell;
                    lastBar = firstBar;
                }
                break;
            }
    }
    // Must be known before SetStart, since a lyric in the first cell forces the item above.
    lyric = CellHoldsLyric (*firstCell);
    SetStart();
    SetEnd();
    Shape();

    // Copied out now, while the note pointers still hold; the flags below are set through these
    // values.
    const TStaffVoice pair { firstNote->GetStaff(), firstNote->GetVoice() };
    const int firstSlot = firstNote->slot;
    const int endSlot = lastNote != nullptr ? lastNote->slot : -1;
    if (IsGroup() && GroupKind() == CGroup::kParentheses && lastNote == nullptr && firstNote->type == ItemType::kNote)
    {
        // Parentheses on one note toggle those of its selected heads (all when none is).
        auto& note = AsNote (*firstNote);
        // Each head flips on its own, so two selected heads of which one has parentheses swap
        // states. Nothing is inserted on this path: only the note changes, and the built record is
        // dropped.
        bool anySelected = false;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            anySelected = anySelected || note.Head (h).IsSelected();
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (! anySelected || note.Head (h).IsSelected())
                note.Head (h).SetHasParen (! note.Head (h).HasParen());
        AddCellUpdate (*firstCell);
        SetChanged();
        return;
    }
    auto* stored = firstCell->AddItem (Record());
    if (stored == nullptr)
        ThrowTaskMemoryError();
    // Kept as an offset from the start of the cell's data, which MadeItem turns back into a
    // pointer.
    made = { curTrack, firstBar, (int64_t) (reinterpret_cast<uint8_t*> (stored) - firstCell->Items().Data()) };
    // The insert moved the records of the first cell: the notes are found again.
    if (stored->type == ItemType::kSlur)
    {
        if (auto* start = NoteAtSlot (*firstCell, pair, firstSlot))
            start->SetSlurStart (true);
        // Without a last note only the start is flagged; no note is marked as the slur's end.
        if (lastCell != nullptr && endSlot >= 0)
            if (auto* end = NoteAtSlot (*lastCell, pair, endSlot))
                end->SetSlurEnd (true);
    }
    else if (stored->type == ItemType::kGroup)
    {
        // Made after the insert, so that it describes the cell with the new group in it.
        const CCellItemContext firstItems (*firstCell);
        static_cast<CGroup&> (*stored).AfterMove (1, firstItems);
    }
    AddCellUpdate (*firstCell);
    // A spanner within one measure has the same first and last cell, which is then updated once.
    if (lastCell != nullptr && lastCell != firstCell)
        AddCellUpdate (*lastCell);
    // These pointers go back to before the insert, so they are dropped and not used again.
    firstNote = lastNote = nullptr;
    SetChanged();
}

// ---- CAddBendTask

void CAddBendTask::BuildItem()
{
    auto& r = Record();
    ConstructItemByType (ItemType::kBend, &r, (int) buildArea.size());
    auto& bend = static_cast<CBend&> (static_cast<CBarItem&> (r));
    // Only the kind is passed on; SetStart later writes the voice, clock, slot, staff and start
    // height from the first note.
    TScorePos at;
    at.subtype = BendKindOfParameter (parameter);
    bend.InitAtCursor (at);
}

void CAddBendTask::Shape()
{
    auto& bend = static_cast<CBend&> (static_cast<CBarItem&> (Record()));
    // The end has to be settled before the span is read, because the middle points are placed from
    // it.
    if (lastNote == nullptr)
    {
        bend.endBar = 0;
        bend.endSlot = (int16_t) std::min (bend.slot + 256, 1024);
        bend.endSPos = bend.startSPos;
    }
    // The points the record was made with keep their heights; they move to the span.
    const int span = Span();
    const auto setPoints = [&] (std::initializer_list<int> along)
    {
        // No more points are used than the record was made with, since further ones would have no
        // height. The count and the record's size are then set together, so that they agree.
        const int n = std::min ((int) along.size(), bend.PointCount());
        bend.numMidPoints = (int16_t) n;
        bend.size = (uint16_t) (CBend::kFixedSize + n * CBend::kPointSize);
        int k = 0;
        for (int a : along)
            if (k < n)
                bend.GetPoint (k++)->slot = (int16_t) a;
    };
    switch (bend.bendKind)
    {
        case 0:
        case 1:
            bend.startHOffset = bend.startVOffset = bend.endHOffset = bend.endVOffset = 0;
            bend.txHOffset = bend.txVOffset = 0;
            break;
        case 3:
        case 6: setPoints ({ span / 2 }); break;
        case 4:
        case 5:
            // Curve, hold, curve: points at a third and two thirds of the span.
            setPoints ({ span / 3, span / 3 * 2 });
            break;
        default: break;
    }
}

// ---- CAddPedalTask

void CAddPedalTask::BuildItem()
{
    auto& r = Record();
    ConstructItemByType (ItemType::kPedal, &r, (int) buildArea.size());
    auto& pedal = static_cast<CPedal&> (static_cast<CBarItem&> (r));
    TScorePos at;
    // Pedal kinds run from 0 to 5; a parameter outside that range takes the nearest one, so 9
    // becomes 5.
    at.subtype = std::clamp (parameter, 0, 5);
    pedal.InitAtCursor (at);
}

void CAddPedalTask::Shape()
{
    auto& pedal = static_cast<CPedal&> (static_cast<CBarItem&> (Record()));
    if (lastNote == nullptr)
    {
        pedal.endBar = 0;
        pedal.endSlot = (int16_t) std::min (pedal.slot + 256, 1024);
    }
    else
    {
        // The pedal is let up at the end of its last note.
        pedal.endSlot = (int16_t) lastNote->slot;
    }
    // The notch goes to the middle of the span: 512 slots put it at 256. The end is set above, as
    // Span reads it.
    if (pedal.bendKind == CPedal::kNotched && pedal.numMidPoints > 0)
        pedal.GetPoint (0)->slot = (int16_t) (Span() / 2);
    // Replaces the heights SetStart and SetEnd took from the notes, so the pedal runs level at a
    // fixed position whatever the pitches.
    pedal.startSPos = pedal.endSPos = -8;
    pedal.startVOffset = (int16_t) (pedal.bendKind == CPedal::kBracket ? -100 : 0);
    pedal.endVOffset = pedal.startVOffset;
}

// ---- CAddGroupTask

void CAddGroupTask::Setup (int cmd, int param)
{
    CAddSlurTask::Setup (cmd, param);
    // Set before the task runs, because BuildItem writes it into the record. Kinds other than the
    // brace and the vertical bracket keep the name the task was started with.
    kind = std::clamp (param, 0, 3);
    if (kind == CGroup::kBrace)
        SetName ("Add Brace");
    else if (kind == CGroup::kVerticalBracket)
        SetName ("Add Bracket");
}

void CAddGroupTask::BuildItem()
{
    auto& r = Record();
    ConstructItemByType (ItemType::kGroup, &r, (int) buildArea.size());
    auto& group = static_cast<CGroup&> (static_cast<CBarItem&> (r));
    group.InitAtCursor (TScorePos {});
    group.size = (uint16_t) CGroup::kSize;
    // Written after InitAtCursor, which gets only a default position and so knows nothing of the
    // wanted kind.
    group.bendKind = (int8_t) kind;
    group.flags1 = 0;
    group.endSlot = group.slot;
}

// ---- Extend slur

namespace
{
// Moves a slur's end on to the next note of its voice; saves both cells it changes
// before it changes them.
class CExtendSlurTask : public CScoreTask
{
public:
    // Takes the slur's byte offset in its cell, not a pointer, so that Execute can find the slur
    // again after the cells are saved.
    CExtendSlurTask (int t, int b, int64_t o) : track (t), bar (b), offset (o) {}
    void Execute() override
    {
        auto* start = score->GetTrkBar (track, bar);
        // The offset is tested again when the task runs: a whole slur record must fit behind it,
        // and it must still be a live slur. Otherwise the task ends without a change.
        if (start == nullptr || ! start->HasBuffer() || offset < 0 || offset + CSlur::kSize > start->Items().Length())
            return;
        auto* slur = reinterpret_cast<CSlur*> (start->Items().Data() + offset);
        if (slur->type != ItemType::kSlur || slur->IsDeleted())
            return;
        const TStaffVoice pair = slur->Ops().GetStaffVoice (*slur);
        const int oldBar = bar + std::max<int> (slur->endBar, 0);
        auto* oldCell = score->GetTrkBar (track, oldBar);
        if (oldCell == nullptr)
            return;
        int nextBar = oldBar;
        auto* next = oldCell->FindNextNoteAfter (pair, slur->endSlot, &nextBar);
        // When the voice has no further note, or a rest comes next, the slur stays as it is and
        // nothing has been saved yet.
        if (next == nullptr || next->type != ItemType::kNote)
            return;
        // The slot outlives the save; the pointer to the next note may not.
        const int nextSlot = next->slot;
        // Every cell the flags change in is saved first, so that undo puts both back.
        if (! SaveTrackBar (track, bar) || ! SaveTrackBar (track, oldBar) || ! SaveTrackBar (track, nextBar))
            ThrowTaskMemoryError();
        // Saving may replace the cells' data, so the cells and the slur are fetched anew before
        // anything is written.
        start = score->GetTrkBar (track, bar);
        slur = reinterpret_cast<CSlur*> (start->Items().Data() + offset);
        oldCell = score->GetTrkBar (track, oldBar);
        auto* nextCell = score->GetTrkBar (track, nextBar);
        // The old end is looked up through the slur's endSlot, so this must come before the new
        // end is written to it.
        if (auto* oldEnd = NoteAtSlot (*oldCell, pair, slur->endSlot))
            oldEnd->SetSlurEnd (false);
        auto* newEnd = NoteAtSlot (*nextCell, pair, nextSlot);
        if (newEnd == nullptr)
            return;
        newEnd->SetSlurEnd (true);
        slur->endSlot = (int16_t) nextSlot;
        // Relative to the slur's own bar: a slur in bar 3 that now ends in bar 5 gets 2.
        slur->endBar = (int16_t) (nextBar - bar);
        slur->SetChanged (true);
        start->UpdateChangedItems();
        AddCellUpdate (track, bar);
        AddCellUpdate (track, nextBar);
        SetChanged();
    }

private:
    int track, bar;
    int64_t offset;
};
} // namespace

// Extends a slur, or starts one from a note; other item types return false. A slur must lie in the
// cell of the current position, because the offset is worked out from that cell's data. True means
// that the task was handed to the undo list, not that a slur was made or changed.
bool SlurFromCurrentItem (CScore& score, CBarItem& item)
{
    if (item.type == ItemType::kSlur)
    {
        auto* cell = score.GetTrkBar (score.GetCurrentPos().track, score.GetCurrentPos().bar);
        if (cell == nullptr || ! cell->HasBuffer())
            return false;
        const auto* data = cell->Items().Data();
        const auto* at = reinterpret_cast<const uint8_t*> (&item);
        if (at < data || at >= data + cell->Items().Length())
            return false;
        auto task = std::make_unique<CExtendSlurTask> (score.GetCurrentPos().track, score.GetCurrentPos().bar, (int64_t) (at - data));
        if (! task->Begin (&score, "Extend slur"))
            return false;
        CUndoList (score).DoTask (std::move (task));
        return true;
    }
    if (item.type == ItemType::kNote)
    {
        auto task = std::make_unique<CAddSlurTask>();
        if (! task->Start (&score, "Add Slur", cmd::Slur, 0))
            return false;
        auto* raw = task.get();
        CUndoList (score).DoTask (std::move (task));
        // The list owns the task by now, so the raw pointer is compared with its newest entry
        // first and used only when the task was kept there.
        const bool pushed = score.GetUndoCount() > 0 && CUndoList (score).GetTaskAt (score.GetUndoCount() - 1) == raw;
        if (pushed)
            if (auto* slur = raw->MadeItem())
            {
                // The new slur becomes the selection in place of the notes.
                score.GetSelection().DeselectAll();
                score.GetSelection().ExtendBounds (*slur, -1, score.GetTrkBar (raw->Made().track, raw->Made().bar));
            }
        return true;
    }
    return false;
}

namespace
{
// The one selected item of the selection's cells when exactly one is selected.
CBarItem* SingleSelected (CScore& score, int& track, int& bar)
{
    // The cell search runs only for a count of exactly one. Its range is cut to the tracks and
    // bars that exist, and track and bar are written only when an item is found.
    if (score.GetSelection().itemCount != 1)
        return nullptr;
    CCruise::TRange r;
    const auto& sel = score.GetSelection();
    for (int t = std::max (sel.firstTrack, 0); t <= std::min (sel.lastTrack, score.GetTracks().Count() - 1); ++t)
        for (int b = std::max (sel.firstBar, 0); b <= std::min (sel.lastBar, score.GetBars().Count() - 1); ++b)
            if (auto* c = score.GetTrkBar (t, b); c != nullptr && c->HasBuffer())
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if (i->Ops().IsSelected (*i))
                    {
                        track = t;
                        bar = b;
                        return i;
                    }
    juce::ignoreUnused (r);
    return nullptr;
}

} // namespace

// Registers the makers by task name. A maker returns null when there is nothing for the caller to
// run: either nothing is selected, or the work has already been done.
void InstallSlurTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    // Slur on a selected slur extends it to the next note instead.
    setTaskMaker ("CAddSlurTask",
                  [] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      int t = -1, b = -1;
                      if (auto* only = SingleSelected (score, t, b); only != nullptr && only->type == ItemType::kSlur)
                      {
                          // SlurFromCurrentItem finds the cell through the current position, so
                          // that is moved to the slur first. The extension goes through the undo
                          // list as a task of its own, hence the null result.
                          score.SetCurrent (t, b, only->clock);
                          SlurFromCurrentItem (score, *only);
                          return nullptr;
                      }
                      if (score.GetSelection().itemCount <= 0)
                          return nullptr;
                      return StartedTask<CAddSlurTask> (score, name, cmd, param);
                  });
    setTaskMaker ("CAddPedalTask",
                  [] (CScore& score, const juce::String& name, int cmd, int) -> std::unique_ptr<CScoreTask>
                  {
                      if (score.GetSelection().itemCount <= 0)
                          return nullptr;
                      // The kind is the command's distance from the first pedal command, so the
                      // third command gives 2.
                      return StartedTask<CAddPedalTask> (score, name, cmd, cmd - cmd::FirstPedal);
                  });
    // Parentheses from the palette and the item menu; a parameter of 1 or 2 gives a
    // brace or a bracket.
    setTaskMaker ("CParenthesesTask",
                  [] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      if (score.GetSelection().itemCount <= 0)
                          return nullptr;
                      // A negative parameter, meaning none was given, counts as 0.
                      return StartedTask<CAddGroupTask> (score, name, cmd, param < 0 ? 0 : param);
                  });
    setTaskMaker ("CAddBendTask", StartedTask<CAddBendTask>);
}
} // namespace kantorel
