// Walks and searches over the items of a cell, and the partner searches that follow the
// items joining notes across cells.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/Score.h"
#include "model/CellWalks.h"
#include "model/TrkBar.h"
#include "model/CellItemContext.h"

#include <cstdlib>

namespace kantorel
{
namespace
{

TStaffVoice PairOf (const CBarItem& item)
{
    return item.Ops().GetStaffVoice (item);
}

int SlotOf (const CBarItem& item)
{
    return item.Ops().GetSlot (item);
}

bool IsGraceNote (const CBarItem& item)
{
    // The type test comes first because only these three kinds are read as CRawHead here; any
    // other item counts as not grace.
    return (item.type == ItemType::kNote || item.type == ItemType::kRest || item.type == ItemType::kRawNote) &&
           static_cast<const CRawHead&> (item).IsGrace();
}

// The verse of a lyric; a record too short to hold it counts as verse 0.
int VerseOf (const CBarItem& item)
{
    if (item.type != ItemType::kLyric || item.size < (int) (offsetof (CLyric, verse) + sizeof (int16_t)))
        return 0;
    return static_cast<const CLyric&> (item).verse;
}

bool IsNoteOrRestCode (int t)
{
    return t == ItemType::kNote || t == ItemType::kRest;
}
} // namespace

// Gives the cell of the same track delta measures away, or null when this cell has no track. The
// searches below that cross cells end their loops on that null.
CTrkBar* CTrkBar::Neighbour (int delta) const
{
    auto* t = GetTrack();
    return t != nullptr ? t->GetTrkBar (index + delta) : nullptr;
}

// One step of every iterator: from the cursor to the next live record that passes.
template <class Pass>
static bool StepCursor (CItemBuffer& items, CBarItem*& cursor, Pass&& pass)
{
    // A null cursor starts a walk at the first record. A false return may still leave the cursor
    // moved, so set it to null again before using it for a new walk.
    if (items.Data() == nullptr)
        return false;
    // A cursor parked on the end marker stays there, so calling again after the end keeps
    // returning false instead of starting over.
    if (cursor != nullptr && cursor->IsEndMarker())
        return false;
    // Stepping starts behind the cursor, so the record found last is not offered twice.
    CBarItem* at = cursor == nullptr ? items.First() : items.After (cursor);
    CBarItem* last = cursor;
    while (at != nullptr)
    {
        // Deleted records are dropped before pass runs, so the predicates need no check of their
        // own for them.
        if (! at->IsDeleted() && pass (*at))
        {
            cursor = at;
            return true;
        }
        last = at;
        at = items.After (at);
    }
    // Leave the cursor on the end marker when the walk stopped at it.
    CBarItem* marker = last == nullptr ? reinterpret_cast<CBarItem*> (items.Data())
                                       : reinterpret_cast<CBarItem*> (last->Bytes() + last->size);
    // The marker address is worked out from the last record's size, so it must lie in the buffer
    // with room for a whole header before IsEndMarker may read it. If it is no end marker, the
    // cursor rests on the last record reached, whether or not that one passed.
    if (items.Contains (marker) && marker->Bytes() + kBarItemHeaderSize <= items.Data() + items.Length()
        && marker->IsEndMarker())
        cursor = marker;
    else if (last != nullptr)
        cursor = last;
    return false;
}

bool CTrkBar::NextItem (CBarItem*& c, TStaffVoice f)
{
    return StepCursor (items, c, [f] (const CBarItem& i) { return f.Matches (PairOf (i)); });
}

// Type 0 stands for every type; the staff and voice filter applies either way.
bool CTrkBar::NextItemOfType (CBarItem*& c, int type, TStaffVoice f)
{
    return StepCursor (items, c,
                       [f, type] (const CBarItem& i) { return (type == 0 || i.type == type) && f.Matches (PairOf (i)); });
}

bool CTrkBar::NextItemOfTypeAnyVoice (CBarItem*& c, int type)
{
    return StepCursor (items, c, [type] (const CBarItem& i) { return type == 0 || i.type == type; });
}

bool CTrkBar::NextNote (CBarItem*& c, TStaffVoice f)
{
    return NextItemOfType (c, ItemType::kNote, f);
}

bool CTrkBar::NextNoteOrRest (CBarItem*& c, TStaffVoice f)
{
    return StepCursor (items, c, [f] (const CBarItem& i) { return IsNoteOrRestCode (i.type) && f.Matches (PairOf (i)); });
}

bool CTrkBar::NextNoteAnyVoice (CBarItem*& c)
{
    return NextItemOfTypeAnyVoice (c, ItemType::kNote);
}

bool CTrkBar::NextNoteOrRestAnyVoice (CBarItem*& c)
{
    return StepCursor (items, c, [] (const CBarItem& i) { return IsNoteOrRestCode (i.type); });
}

bool CTrkBar::NextNoteOrRawNoteAnyVoice (CBarItem*& c)
{
    return StepCursor (items, c,
                       [] (const CBarItem& i) { return i.type == ItemType::kNote || i.type == ItemType::kRawNote; });
}

bool CTrkBar::NextRawNote (CBarItem*& c, TStaffVoice f)
{
    return NextItemOfType (c, ItemType::kRawNote, f);
}

bool CTrkBar::NextRawNoteAnyVoice (CBarItem*& c)
{
    return NextItemOfTypeAnyVoice (c, ItemType::kRawNote);
}

bool CTrkBar::NextNoteOrRawNote (CBarItem*& c, TStaffVoice f)
{
    return StepCursor (items, c,
                       [f] (const CBarItem& i) {
                           return (i.type == ItemType::kNote || i.type == ItemType::kRawNote) && f.Matches (PairOf (i));
                       });
}

bool CTrkBar::NextNoteRestOrRawNote (CBarItem*& c, TStaffVoice f)
{
    return StepCursor (items, c,
                       [f] (const CBarItem& i) {
                           return (IsNoteOrRestCode (i.type) || i.type == ItemType::kRawNote) && f.Matches (PairOf (i));
                       });
}

// Returns the first item in buffer order at exactly this clock. The verse matters for lyrics
// alone, and verse -1 accepts any of them.
CBarItem* CTrkBar::FindItemAt (TStaffVoice f, int clock, int type, int verse)
{
    CBarItem* c = nullptr;
    while (NextItemOfType (c, type, f))
        if (c->clock == clock && (c->type != ItemType::kLyric || verse == -1 || VerseOf (*c) == verse))
            return c;
    return nullptr;
}

CBarItem* CTrkBar::FindItemNearSlot (TStaffVoice f, int slot, int tolerance, int type)
{
    CBarItem* c = nullptr;
    // The window is lopsided: it reaches half the tolerance before the slot and one and a half
    // times it after. Slot 100 with tolerance 10 accepts slots 95 to 115, and the first item
    // inside wins, not the nearest.
    const int lo = slot - tolerance / 2, hi = slot + tolerance * 3 / 2;
    while (NextItemOfType (c, type, f))
        if (const int s = SlotOf (*c); s >= lo && s <= hi)
            return c;
    return nullptr;
}

CBarItem* CTrkBar::FindNearestNote (TStaffVoice f, int slot, bool notesOnly)
{
    CBarItem* c = nullptr;
    CBarItem* best = nullptr;
    int bestDistance = 32767;
    // The strict comparison keeps the earlier item in the buffer when two are equally far: for
    // slot 100, notes at 90 and then 110 give the one at 90.
    while (notesOnly ? NextNote (c, f) : NextNoteOrRest (c, f))
        if (const int d = std::abs (SlotOf (*c) - slot); d < bestDistance)
        {
            best = c;
            bestDistance = d;
        }
    return best;
}

// A grace note and a full note may share a clock, so the grace flag has to agree both ways:
// passing false skips grace notes, passing true skips all others.
CBarItem* CTrkBar::FindNoteOrRestAtClock (TStaffVoice f, int clock, bool grace)
{
    CBarItem* c = nullptr;
    while (NextNoteOrRest (c, { f.staff, f.voice }))
        if (PairOf (*c).staff == f.staff && c->clock == clock && IsGraceNote (*c) == grace)
            return c;
    return nullptr;
}

CBarItem* CTrkBar::NextNoteAfterItem (const CBarItem& item)
{
    // The walk steps on from the item by its place in the buffer, so an item that is not in this
    // cell's buffer is refused. The search ends with this cell.
    if (! items.Contains (&item))
        return nullptr;
    CBarItem* c = const_cast<CBarItem*> (&item);
    return NextNote (c, PairOf (item)) ? c : nullptr;
}

CBarItem* CTrkBar::FindNextNoteAfter (TStaffVoice f, int slot, int* cellOut)
{
    // cellOut is also the switch for crossing cells: with null only this cell is searched. It is
    // written on entry to each cell, so after a failed search it holds the last cell tried.
    for (CTrkBar* cell = this; cell != nullptr; cell = cellOut != nullptr ? cell->Neighbour (1) : nullptr)
    {
        if (cellOut != nullptr)
            *cellOut = cell->index;
        CBarItem* c = nullptr;
        // The first note past the slot in buffer order is returned without comparing it with later
        // ones, so the result is the nearest only while the buffer is in slot order.
        while (cell->NextNote (c, f))
            if (SlotOf (*c) > slot)
                return c;
        if (cell->IsLast())
            break;
        // In a later cell every note comes after the starting point, so the limit drops low enough
        // for a note at slot 0 to pass.
        slot = -32767;
    }
    return nullptr;
}

CBarItem* CTrkBar::FindPrevNote (TStaffVoice f, int slot, int* cellOut)
{
    for (CTrkBar* cell = this; cell != nullptr; cell = cellOut != nullptr ? cell->Neighbour (-1) : nullptr)
    {
        if (cellOut != nullptr)
            *cellOut = cell->index;
        CBarItem* c = nullptr;
        CBarItem* best = nullptr;
        int bestSlot = -32768;
        // All notes of the cell are compared and the highest slot below the limit wins, so this
        // search does not depend on buffer order. Of several notes at that slot the first is kept.
        while (cell->NextNote (c, f))
            if (const int s = SlotOf (*c); s < slot && s > bestSlot)
            {
                best = c;
                bestSlot = s;
            }
        if (best != nullptr || cell->index <= 0)
            return best;
        // In an earlier cell every note comes before the starting point, so the limit is raised
        // out of the way and the last note there can win.
        slot = 32767;
    }
    return nullptr;
}

CBarItem* CTrkBar::FindPrevItemOfType (TStaffVoice f, int slot, int type, int* cellOut)
{
    for (CTrkBar* cell = this; cell != nullptr; cell = cellOut != nullptr ? cell->Neighbour (-1) : nullptr)
    {
        if (cellOut != nullptr)
            *cellOut = cell->index;
        CBarItem* c = nullptr;
        CBarItem* found = nullptr;
        // Unlike FindPrevNote, this keeps the last match in buffer order rather than the highest
        // slot, so of two items at one slot the later record is returned.
        while (cell->NextItemOfType (c, type, f))
            if (SlotOf (*c) < slot)
                found = c;
        if (found != nullptr || cell->index <= 0)
            return found;
        slot = 32767;
    }
    return nullptr;
}

CBarItem* CTrkBar::FindNextOfSameType (const CBarItem& item, int* cellOut)
{
    const auto pair = PairOf (item);
    const bool grace = IsGraceNote (item);
    int slot = SlotOf (item);
    // This search goes on into later cells even when cellOut is null; here the pointer only
    // reports the cell.
    for (CTrkBar* cell = this; cell != nullptr; cell = cell->Neighbour (1))
    {
        if (cellOut != nullptr)
            *cellOut = cell->index;
        CBarItem* c = nullptr;
        // Grace and full notes are kept apart only when the item is a note: a grace note finds the
        // next grace note. Other types match on type, staff and voice alone.
        while (cell->NextItemOfType (c, item.type, pair))
            if (c != &item && SlotOf (*c) > slot && (item.type != ItemType::kNote || IsGraceNote (*c) == grace))
                return c;
        if (cell->IsLast())
            break;
        slot = -32767;
    }
    return nullptr;
}

// Compares the slur's own slot with the note's and looks in this cell only, since a slur is stored
// in the cell where it starts.
CBarItem* CTrkBar::FindSlurFrom (const CBarItem& note, CTrkBar** cellOut)
{
    CBarItem* c = nullptr;
    while (NextItemOfType (c, ItemType::kSlur, PairOf (note)))
        if (SlotOf (*c) == SlotOf (note))
        {
            if (cellOut != nullptr)
                *cellOut = this;
            return c;
        }
    return nullptr;
}

// A slur that ends at the note may be stored in an earlier cell, so the search runs backwards. The
// lambda tests the end slot only; staff and voice are handed over as the filter.
CBarItem* CTrkBar::FindSlurTo (const CBarItem& note, CTrkBar** cellOut)
{
    const int slot = SlotOf (note);
    return SearchCellsBack (*this, ItemType::kSlur, PairOf (note), cellOut,
                            [slot] (const CBarItem& s) { return s.Ops().GetEndSlot (s) == slot; });
}

CBarItem* CTrkBar::FindTieFrom (const CBarItem& note, int head, bool loose, CTrkBar** cellOut)
{
    if (note.type != ItemType::kNote && note.type != ItemType::kRawNote)
        return nullptr;
    const auto& n = static_cast<const CRawNote&> (note);
    // The head index is checked before Heads is read; a bad index gives null, as does an item that
    // is neither note nor raw note.
    if (head < 0 || head >= n.GetHeadCount())
        return nullptr;
    const auto& h = n.Heads()[head];
    CBarItem* c = nullptr;
    while (NextItemOfType (c, ItemType::kTie, PairOf (note)))
    {
        const auto& tie = static_cast<const CTieType&> (*c);
        // The loose test also accepts a position whose low byte, read as a signed number, equals
        // the head's: a stored 254 then matches a head at -2.
        const bool samePos = tie.startSPos == h.sPos || (loose && (int8_t) (tie.startSPos & 0xff) == h.sPos);
        if (SlotOf (*c) == SlotOf (note) && tie.GetPitch() == h.pitch && samePos)
        {
            if (cellOut != nullptr)
                *cellOut = this;
            return c;
        }
    }
    return nullptr;
}

// The counterpart of FindTieFrom for the far end: it compares the tie's end slot, end position and
// pitch with the head, and has no loose matching.
CBarItem* CTrkBar::FindTieTo (const CBarItem& note, int head, CTrkBar** cellOut)
{
    if (note.type != ItemType::kNote && note.type != ItemType::kRawNote)
        return nullptr;
    const auto& n = static_cast<const CRawNote&> (note);
    if (head < 0 || head >= n.GetHeadCount())
        return nullptr;
    const auto h = n.Heads()[head];
    const int slot = SlotOf (note);
    return SearchCellsBack (*this, ItemType::kTie, PairOf (note), cellOut,
                            [slot, h] (const CBarItem& t)
                            {
                                const auto& tie = static_cast<const CTieType&> (t);
                                return tie.endSlot == slot && tie.endSPos == h.sPos && tie.GetPitch() == h.pitch;
                            });
}

CBarItem* CTrkBar::FindStartNote (const CBarItem& spanner, CTrkBar** cellOut)
{
    const auto pair = PairOf (spanner);
    const int slot = SlotOf (spanner);
    // The start staff is read from the record only when it is no beam and is large enough for a
    // CTieType; otherwise the spanner's own staff is used.
    const bool tieLike = spanner.type != ItemType::kBeam && spanner.size >= (int) sizeof (CTieType);
    const int startStaff = tieLike ? static_cast<const CTieType&> (spanner).GetStartStaff() : pair.staff;
    CBarItem* c = nullptr;
    // The filter takes the voice only, because a spanner may start on another staff than the one
    // it is filed under; the staff is compared with startStaff below.
    while (NextNoteOrRest (c, { -1, pair.voice }))
        if (SlotOf (*c) == slot && PairOf (*c).staff == startStaff &&
            (spanner.type != ItemType::kBeam || static_cast<const CRawHead&> (*c).HasBeam()))
        {
            if (cellOut != nullptr)
                *cellOut = this;
            return c;
        }
    return nullptr;
}

// The bar span is counted from this cell, so call this on the cell that holds the spanner. The end
// slot is then looked up in the cell reached, not in this one.
CBarItem* CTrkBar::FindEndNote (const CBarItem& spanner, CTrkBar** cellOut)
{
    const CCellItemContext cellItems (*this);
    const auto pair = PairOf (spanner);
    // A negative span is treated as 0, so the search never goes back before the spanner's own
    // cell.
    const int span = std::max (spanner.Ops().GetBarSpan (spanner, cellItems), 0);
    CTrkBar* cell = this;
    for (int i = 0; i < span && cell != nullptr && ! cell->IsLast(); ++i)
        cell = cell->Neighbour (1); // an offset past the last cell is cut to it
    if (cell == nullptr)
        return nullptr;
    const int endSlot = spanner.Ops().GetEndSlot (spanner);
    const int endStaff = spanner.Ops().GetEndStaff (spanner);
    CBarItem* c = nullptr;
    while (cell->NextNoteOrRest (c, { -1, pair.voice }))
    {
        // For a note with heads, the staff of the first head, kept in b2 from bit 5 up, replaces
        // the item's own staff. Rests and notes without heads keep the item's staff.
        int staff = PairOf (*c).staff;
        if (c->type == ItemType::kNote && static_cast<const CRawNote&> (*c).GetHeadCount() > 0)
            staff = TNoteHead::Signed3 (static_cast<const CRawNote&> (*c).Heads()[0].b2 >> 5);
        // A beam must land on a note or rest that carries a beam, so an unbeamed one at the same
        // slot is passed over.
        if (SlotOf (*c) == endSlot && staff == endStaff &&
            (spanner.type != ItemType::kBeam || static_cast<const CRawHead&> (*c).HasBeam()))
        {
            if (cellOut != nullptr)
                *cellOut = cell;
            return c;
        }
    }
    return nullptr;
}

// Appends to out without clearing it and returns only the number added by this call. Items exactly
// at the start or end slot are included.
int CTrkBar::CollectNotesInSpan (const CBarItem& spanner, std::vector<CBarItem*>& out)
{
    const int from = SlotOf (spanner), to = spanner.Ops().GetEndSlot (spanner);
    const int before = (int) out.size();
    CBarItem* c = nullptr;
    while (NextNoteOrRest (c, PairOf (spanner)))
        if (const int s = SlotOf (*c); s >= from && s <= to)
            out.push_back (c);
    return (int) out.size() - before;
}
} // namespace kantorel
