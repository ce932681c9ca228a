// Links a cell keeps after edits: spanners find their start notes again, notes of a
// clock range go with their ties, and a hairpin takes its levels from the dynamics around
// it.

#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
// The walks below cast an item to CTieType once this test passes, so a type belongs in the list
// only if its class derives from CTieType.
bool IsTieLike (int t)
{
    return t == ItemType::kTie || t == ItemType::kTuplet || t == 27 || t == 21 || t == 33;
}
// Takes the smaller of the stored head count and the number of heads the item's size has room for,
// so a loop over the heads stays inside the item's bytes.
int HeadsOf (const CRawNote& n)
{
    return std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
}
// The subtype of a type 33 item that hangs on one head of a chord; the other subtypes belong to
// the note as a whole.
constexpr int kSlideBend = 32;
} // namespace

// Walks the cell once. A beamed note has its beam marked changed, and a tie-like item is matched
// to its start note by slot, staff and voice, here or in the cell before. A link whose start is
// not found keeps its hidden state and its line style.
void CTrkBar::RefreshLinkedItems()
{
    if (!items.HasBuffer())
        return;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->type == ItemType::kNote && static_cast<CRawHead&> (*i).HasBeam())
        {
            if (auto* beam = FindBeam (*i))
                beam->SetChanged (true);
            continue;
        }
        if (!IsTieLike (i->type))
            continue;
        auto& link = static_cast<CTieType&> (*i);
        const TStaffVoice pair = i->GetStaffVoice();
        // Ties, type 21 and slide bends start at one head and are matched by that head's flag and
        // staff position. The remaining links match on the note's staff alone.
        const bool byHead = i->type == ItemType::kTie || i->type == 21 || (i->type == 33 && i->Ops().GetSubtype (*i) == kSlideBend);
        // This cell, then the one before (never further back).
        for (CTrkBar* cell : {this, index > 0 ? Neighbour (-1) : nullptr})
        {
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            CRawNote* start = nullptr;
            int head = -1;
            for (auto* n = cell->Items().FirstLive(); n != nullptr && start == nullptr; n = cell->Items().NextLive (n))
            {
                if (n->type != ItemType::kNote || !pair.Matches (n->GetStaffVoice()) || n->slot != link.slot)
                    continue;
                auto& note = static_cast<CRawNote&> (*n);
                if (!byHead)
                {
                    // A link to the whole note reports head 0, which the slash test below then
                    // reads.
                    if (note.GetStaff() == link.GetStartStaff())
                        start = &note, head = 0;
                    continue;
                }
                for (int h = 0; h < HeadsOf (note) && start == nullptr; ++h)
                {
                    const auto& hd = note.Head (h);
                    // The flag on the head that says a link of this type leaves it.
                    const bool out = i->type == ItemType::kTie ? hd.TieOut() : i->type == 21 ? hd.GlissOut() : hd.SlideOut();
                    // In a chord several heads may have the flag set, so staff position and staff
                    // must agree too; otherwise two ties of one chord could settle on the same
                    // head.
                    if (out && hd.sPos == link.startSPos && hd.GetStaff() == link.GetStartStaff())
                        start = &note, head = h;
                }
            }
            if (start == nullptr)
                continue;
            // The start exists, so the link shows again before the slash rule below may hide it.
            i->SetHidden (false);
            const int headType = start->Head (head).GetHeadType();
            const bool slash = start->IsRhythmic() && (headType == 2 || headType == 3);
            link.SetRhythmicLine (slash);
            // A slash chord shows one tie, that of its first head; the ties of its other heads are
            // hidden.
            if (slash && i->type == ItemType::kTie && head != 0)
                i->SetHidden (true);
            // A start found in this cell wins, and the cell before is not searched.
            break;
        }
    }
    // Runs after the walk, when the beams touched by it have been marked.
    UpdateChangedItems (1);
}

namespace
{
// The staff position a spanner end takes at a note: the head at the old position when
// there is one, else the first head's; a rest's own position.
int EndSPos (const CBarItem& target, int old)
{
    if (target.type != ItemType::kNote)
        return target.Ops().GetSPos (target);
    const auto& n = static_cast<const CRawNote&> (target);
    const int heads = HeadsOf (n);
    for (int h = 0; h < heads; ++h)
        if (n.Head (h).sPos == old)
            return old;
    return heads > 0 ? n.Head (0).sPos : old;
}
int EndStaff (const CBarItem& target)
{
    if (target.type != ItemType::kNote || HeadsOf (static_cast<const CRawNote&> (target)) == 0)
        return target.GetStaff();
    return static_cast<const CRawNote&> (target).Head (0).GetStaff();
}
} // namespace

// Fits both ends of the cell's tie-like items to the notes or rests now standing at their slots.
// Returns how many had both ends found. When just the start is found, its position and staff are
// still taken over, but the item is neither counted nor marked changed.
int CTrkBar::ReattachSpanners()
{
    if (!items.HasBuffer())
        return 0;
    int attached = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (!IsTieLike (i->type))
            continue;
        auto& link = static_cast<CTieType&> (*i);
        const TStaffVoice pair = i->GetStaffVoice();
        // A negative bar span counts as 0, so the end is then looked for in this cell.
        const int slot = link.slot, endSlot = link.endSlot, span = std::max<int> (link.endBar, 0);
        // The slot is compared again after the search, since only an item exactly at the link's
        // slot may become its start; the end is checked the same way.
        if (auto* start = FindNoteNearSlot (pair, slot, 0, false); start != nullptr && start->slot == slot)
        {
            link.startSPos = (int16_t) EndSPos (*start, link.startSPos);
            link.SetStartStaff (EndStaff (*start));
            CTrkBar* endCell = span == 0 ? this : Neighbour (span);
            if (endCell != nullptr && endCell->HasBuffer())
            {
                auto* end = endCell->FindNoteNearSlot (pair, endSlot, 0, false);
                if (end != nullptr && end->slot == endSlot)
                {
                    link.endSPos = (int16_t) EndSPos (*end, link.endSPos);
                    link.SetEndStaff (EndStaff (*end));
                    i->SetChanged (true);
                    ++attached;
                }
            }
        }
    }
    UpdateChangedItems (1);
    return attached;
}

// Lays out and repaints the matching notes that stand at the slot or later, and returns their
// number.
int CTrkBar::RefreshNotesFromSlot (TStaffVoice filter, int slot)
{
    const CCellItemContext cellItems (*this);
    if (!items.HasBuffer())
        return 0;
    // Comes before the layout, because an accidental on one note can change what later notes of
    // the measure must show.
    RecalcAccidentals();
    const CCellItemContext context (*this);
    int count = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == ItemType::kNote && i->slot >= slot && filter.Matches (i->GetStaffVoice()))
        {
            i->Ops().LayOut (*i, context);
            i->Ops().Invalidate (*i, cellItems);
            ++count;
        }
    return count;
}

// Start and length are in clocks counted from this cell. An item goes when its own clock lies in
// the range, so a note that begins earlier and sounds into it stays. With start 960 and length
// 2400 in measures of 1920, end is 3360: this cell loses its items from 960 on, the next one those
// before 1440.
int CTrkBar::EraseNotesInRange (const std::function<bool (int bar)>& saveCell, int start, int length,
                                TStaffVoice filter)
{
    int end = start + length;
    if (end <= 0)
        return 0;
    int erased = 0;
    CTrkBar* cell = this;
    for (int guard = 0; cell != nullptr && guard < 100000; ++guard)
    {
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            if ((i->type != ItemType::kNote && i->type != ItemType::kRest) || !filter.Matches (i->GetStaffVoice()) ||
                i->clock < start || i->clock >= end)
                continue;
            auto& head = static_cast<CRawHead&> (*i);
            // The beam is found through the note, so it is marked while the note is still live.
            if (head.HasBeam())
                if (auto* beam = cell->FindBeam (*i))
                    beam->SetChanged (true);
            if (i->type == ItemType::kNote)
            {
                auto& note = static_cast<CRawNote&> (*i);
                for (int h = 0; h < HeadsOf (note); ++h)
                {
                    if (note.Head (h).TieIn())
                    {
                        // A tie into the note may begin in an earlier cell. FindTieTo reports the
                        // cell that holds it, and that cell is passed to saveCell before its tie
                        // is deleted.
                        CTrkBar* where = cell;
                        if (auto* tie = cell->FindTieTo (note, h, &where))
                        {
                            if (saveCell && where != nullptr)
                                saveCell (where->GetIndex());
                            tie->MarkDeleted();
                        }
                    }
                    if (note.Head (h).TieOut())
                        if (auto* tie = cell->FindTieFrom (note, h))
                            tie->MarkDeleted();
                }
            }
            i->MarkDeleted();
            ++erased;
        }
        cell->UpdateChangedItems (0);
        if (cell->IsLast())
            break;
        // The end is counted again from the next measure's start. Taking at least 1 off keeps the
        // range shrinking even where a measure has no length.
        end -= std::max (cell->GetBarLength(), 1);
        if (end < 1)
            break;
        cell = cell->Neighbour (1);
        // A later cell is handed over before the next round changes it.
        if (cell != nullptr && saveCell)
            saveCell (cell->GetIndex());
        // Later cells are erased from their first clock.
        start = 0;
    }
    return erased;
}

// Takes the levels at the hairpin's two ends from dynamics and other hairpins of the same staff
// and voice. What stands strictly between its ends has no say.
void CTrkBar::FitHairpinLevels (CHairpin& hairpin)
{
    const auto* track = GetTrack();
    if (track == nullptr)
        return;
    const TStaffVoice pair = hairpin.GetStaffVoice();
    // Measure and slot form one number, so places in different measures compare directly: measure
    // 2, slot 300 gives 131372. It is 64 bits wide so that high measure numbers do not overflow.
    const int64_t startPos = (int64_t) index * 65536 + hairpin.slot;
    const int64_t endPos = (int64_t) (index + std::max<int> (hairpin.endBar, 0)) * 65536 + hairpin.endSlot;
    // The search reaches one measure past the hairpin's end, but not beyond the track's last
    // measure.
    const int lastBar = std::min (index + std::max<int> (hairpin.endBar, 0) + 1, track->GetTrkBarCount() - 1);
    int startLevel = -1, endLevel = -1;
    for (int b = 0; b <= lastBar; ++b)
    {
        const auto* cell = track->GetTrkBar (b);
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            if ((i->type != CHairpin::kType && i->type != CDynamic::kType) || i == &hairpin ||
                !pair.Matches (i->GetStaffVoice()))
                continue;
            const int64_t at = (int64_t) b * 65536 + i->slot;
            if (i->type == CDynamic::kType)
            {
                const int level = static_cast<const CDynamic&> (*i).value;
                // Later finds overwrite earlier ones, so the nearest level at or before the start
                // remains.
                if (at <= startPos)
                    startLevel = level;
                else if (at >= endPos)
                {
                    endLevel = level;
                    break;
                }
                continue;
            }
            const auto& other = static_cast<const CHairpin&> (*i);
            const int64_t otherEnd = (int64_t) (b + std::max<int> (other.endBar, 0)) * 65536 + other.endSlot;
            // A hairpin that ended by our start hands on its last level, values[6]; one that
            // begins at or after our end gives its first, values[0]. One that overlaps ours gives
            // nothing.
            if (otherEnd <= startPos)
                startLevel = other.values[6];
            else if (at >= endPos)
            {
                endLevel = other.values[0];
                break;
            }
        }
    }
    // A level of -1 means none was found, and that end keeps the value it had.
    if (startLevel >= 0)
        hairpin.values[0] = (int16_t) std::clamp (startLevel, 0, 127);
    if (endLevel >= 0)
        hairpin.values[6] = (int16_t) std::clamp (endLevel, 0, 127);
    if (startLevel >= 0 || endLevel >= 0)
        hairpin.StraightenValues();
}
} // namespace kantorel
