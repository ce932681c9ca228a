// Notes reached through their links: along ties, at a slot one cell further at most, the
// item hanging on a note, and the notes under one level of a beam.

#include "items/Beam.h"
#include "items/Bend.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "render/Artist.h"

#include <array>
#include <cmath>

namespace kantorel
{
namespace
{
bool IsNoteOrRest (const CBarItem& i)
{
    return i.type == ItemType::kNote || i.type == ItemType::kRest;
}

// A cell that belongs to no score hides nothing, so its items count as shown.
bool ShownByScore (const CTrkBar& cell, const CBarItem& item)
{
    return cell.score == nullptr || cell.score->IsVoiceShown (item);
}

// The head of a note at a staff position and staff (0-7 as ties store it) whose flag
// passes; -1 when none does.
template <typename Flag>
int HeadAt (const CBarItem& item, int sPos, int staff, Flag flag)
{
    // The size is tested before the cast, because an item shorter than the fixed part of a note
    // has no head count to read. Raw notes pass as well as notated ones.
    if ((item.type != ItemType::kNote && item.type != ItemType::kRawNote) || item.size < CRawNote::kFixedPart)
        return -1;
    const auto& n = static_cast<const CRawNote&> (item);
    for (int k = 0; k < n.GetHeadCount(); ++k)
    {
        const auto& h = n.Head (k);
        // Staves are compared by their low three bits only, so a head stored with staff 8 matches
        // a tie that names staff 0.
        if (h.sPos == sPos && (h.GetStaff() & 7) == (staff & 7) && flag (h))
            return k;
    }
    return -1;
}
} // namespace

// Looks strictly before or after the slot, so an item at the slot itself is not found in this
// cell. Forward takes the first match in buffer order, backward the last one. Just when this cell
// has none is one neighbouring cell searched.
CBarItem* CTrkBar::FindNoteAtSlot (TStaffVoice filter, int slot, CTrkBar** out, bool forward)
{
    // Set before the search, so a find in this cell and a failed search both leave the caller with
    // this cell.
    if (out != nullptr)
        *out = this;
    CBarItem* found = nullptr;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (! IsNoteOrRest (*i) || ! filter.Matches (i->GetStaffVoice()) || ! ShownByScore (*this, *i))
            continue;
        if (forward && i->slot > slot)
            return i;
        if (! forward && i->slot < slot)
            found = i;
    }
    if (found != nullptr)
        return found;
    // The step back into the previous cell is made only for a caller that passes out, as the
    // result then lies in another cell than this one. The step forward is made either way.
    CTrkBar* other = forward ? (IsLast() ? nullptr : Neighbour (1))
                             : (out != nullptr && index > 0 ? Neighbour (-1) : nullptr);
    if (other == nullptr)
        return nullptr;
    // Slots are not compared in the neighbour: forward stops at its first match, while backward
    // runs through and keeps the last.
    for (auto* i = other->items.FirstLive(); i != nullptr; i = other->items.NextLive (i))
        if (IsNoteOrRest (*i) && filter.Matches (i->GetStaffVoice()) && ShownByScore (*other, *i))
        {
            found = i;
            if (forward)
                break;
        }
    if (found != nullptr && out != nullptr)
        *out = other;
    return found;
}

// Finds the first other item, in buffer order, that shares the note's staff, voice and slot. A
// type of -1 asks for an item that spans to an end point instead of one given type.
CBarItem* CTrkBar::FindItemAtNote (const CBarItem& note, int type)
{
    const auto pair = note.GetStaffVoice();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i == &note || i->GetStaffVoice() != pair || i->slot != note.slot)
            continue;
        // Hairpins and slurs are named here so that they count whatever HasEndPoint answers for
        // them.
        const bool bound = i->Ops().HasEndPoint (*i) || i->type == ItemType::kHairpin || i->type == ItemType::kSlur;
        if (type == -1 ? bound : i->type == type)
            return i;
    }
    return nullptr;
}

// Must be called on the cell that holds the item, since its slots and bar offset are read relative
// to this cell. The start is sought here and in the cell before, the end in the cell endBar
// further on. head and cellOut are written only when a note is found.
CBarItem* CTrkBar::FindLinkedNote (const CBarItem& item, int& head, bool towardStart, CTrkBar** cellOut)
{
    if (! item.Ops().HasEndPoint (item) || item.size < (int) sizeof (CTieType))
        return nullptr;
    // The const is cast away because the search for the end may write endBar back into the item.
    auto& line = const_cast<CTieType&> (static_cast<const CTieType&> (item));
    // The head flag that the item's kind asks of the note at its end.
    const int kind = item.type == ItemType::kGlissando                                                            ? 1
                     : item.type == ItemType::kBend && static_cast<const CBend&> (item).bendKind == CBend::kSlide ? 2
                     : item.type == ItemType::kTie                                                                ? 0
                                                                                                                  : -1;
    // A note is asked for the outgoing flag when the search goes to the start and for the incoming
    // one when it goes to the end, so a head at the right position but without that flag is passed
    // over.
    const auto accepts = [kind, towardStart] (const TNoteHead& h)
    {
        switch (kind)
        {
            case 0:
                return towardStart ? h.TieOut() : h.TieIn();
            case 1:
                return towardStart ? h.GlissOut() : h.GlissIn();
            case 2:
                return towardStart ? h.SlideOut() : h.SlideIn();
            default:
                return true;
        }
    };
    std::array<CTrkBar*, 2> cells { this, nullptr };
    int slot = line.slot, sPos = line.startSPos, staff = line.GetStartStaff();
    if (towardStart)
        cells[1] = index > 0 ? Neighbour (-1) : nullptr;
    else
    {
        // An end beyond the track's last cell is cut to end there.
        int k = 0;
        CTrkBar* cell = this;
        for (; k < std::max<int> (line.endBar, 0) && ! cell->IsLast(); ++k)
            if (auto* next = cell->Neighbour (1))
                cell = next;
            else
                break;
        // This lookup changes the item: with endBar 3 and just one cell after this one, k stops at
        // 1 and endBar becomes 1. A negative endBar becomes 0. The end slot is kept.
        line.endBar = (int16_t) k;
        cells[0] = cell;
        slot = line.endSlot;
        sPos = line.endSPos;
        staff = line.GetEndStaff();
    }
    for (auto* cell : cells)
        for (auto* i = cell != nullptr ? cell->items.FirstLive() : nullptr; i != nullptr; i = cell->items.NextLive (i))
        {
            // Only voice and slot are compared here. The staff is checked below against the end's
            // own staff, so a link may join notes on different staves.
            if (i->GetVoice() != item.GetVoice() || i->slot != slot)
                continue;
            int h = -1;
            // Items whose kind has no head flags settle for a note or rest on the right staff and
            // report head 0.
            if (kind >= 0)
                h = HeadAt (*i, sPos, staff, accepts);
            else if (IsNoteOrRest (*i) && i->GetStaff() == staff)
                h = 0;
            if (h >= 0)
            {
                head = h;
                if (cellOut != nullptr)
                    *cellOut = cell;
                return i;
            }
        }
    return nullptr;
}

// head goes in as the head of the given note and comes back as the head on which the tie ends.
CBarItem* CTrkBar::FindTiedNextNote (const CBarItem& note, int& head, CTrkBar** cellOut)
{
    auto* tie = FindTieFrom (note, head);
    return tie != nullptr ? FindLinkedNote (*tie, head, false, cellOut) : nullptr;
}

// The tie may start in another cell, so the second step runs on tieCell: FindLinkedNote reads the
// tie's slot relative to the cell it is called on.
CBarItem* CTrkBar::FindTiedPrevNote (const CBarItem& note, int& head, CTrkBar** cellOut)
{
    CTrkBar* tieCell = this;
    auto* tie = FindTieTo (note, head, &tieCell);
    return tie != nullptr ? tieCell->FindLinkedNote (*tie, head, true, cellOut) : nullptr;
}

// The result tells whether a slur passes over the note, even if nothing was added because the slur
// was listed already or the list was full. Capacity bounds the whole list, including entries it
// held before the call.
bool CTrkBar::CollectSlursOverNote (const CBarItem& note, std::vector<TAttached>& list, size_t capacity)
{
    const auto pair = note.GetStaffVoice();
    bool met = false;
    const auto add = [&list, capacity, &met] (CBarItem* slur, CTrkBar* cell)
    {
        met = true;
        for (const auto& e : list)
            if (e.item == slur)
                return;
        if (list.size() < capacity)
            list.push_back ({ slur, cell });
    };
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == ItemType::kSlur && i->GetStaffVoice() == pair && i->size >= (int) sizeof (CTieType))
        {
            const auto& slur = static_cast<const CTieType&> (*i);
            // Both ends are strict. For a note at slot 4, a slur from slot 2 to 6 passes over it,
            // one from 2 to 4 does not, and one from 2 with endBar 1 does whatever its end slot.
            if (slur.slot < note.slot && (slur.endBar > 0 || slur.endSlot > note.slot))
                add (i, this);
        }
    if (met)
        return true;
    // Slurs from the nearest earlier cell that has any.
    CTrkBar* cell = this;
    // The walk goes back 16 cells at most, so a slur that starts earlier than that is not found.
    for (int back = 1; back <= 16 && cell->index > 0; ++back)
    {
        cell = cell->Neighbour (-1);
        if (cell == nullptr)
            break;
        bool any = false;
        for (auto* i = cell->items.FirstLive(); i != nullptr; i = cell->items.NextLive (i))
            if (i->type == ItemType::kSlur && i->GetStaffVoice() == pair && i->size >= (int) sizeof (CTieType))
            {
                // Set for a slur that ends before the note too, so its cell still ends the walk.
                any = true;
                const auto& slur = static_cast<const CTieType&> (*i);
                // endBar counts from the slur's own cell: a slur in cell 5 with endBar 2 ends in
                // cell 7. It covers every slot of cell 6, but in cell 7 only the slots before its
                // end slot.
                const int end = cell->index + slur.endBar;
                if (end > index || (end == index && slur.endSlot > note.slot))
                    add (i, cell);
            }
        if (any)
            break;
    }
    return met;
}

// Appends to out without clearing it and returns its whole size, not the number of notes added.
// Bars of a part count from the cell this is called on, which must be the beam's own.
int CTrkBar::CollectBeamLevelNotes (const CBarItem& beamItem, int level, std::vector<CBarItem*>& out)
{
    if (beamItem.type != 16 || beamItem.size < CBeam::kFixedPart)
        return (int) out.size();
    const auto& beam = static_cast<const CBeam&> (beamItem);
    // The stored part count is held to the whole parts that fit in the item's size, so no level is
    // read from beyond the item.
    const int parts = std::min<int> (beam.GetPartCount(), (beam.size - CBeam::kFixedPart) / CBeam::kPartSize);
    if (level < 0 || level >= parts)
        return (int) out.size();
    const auto& part = beam.Part (level);
    const auto pair = beam.GetStaffVoice();
    const bool grace = beam.IsGrace();
    CTrkBar* cell = this;
    for (int k = 0; k < part.startBar && cell != nullptr && ! cell->IsLast(); ++k)
        cell = cell->Neighbour (1);
    for (int bar = part.startBar; cell != nullptr && bar <= part.endBar; ++bar)
    {
        for (auto* i = cell->items.FirstLive(); i != nullptr; i = cell->items.NextLive (i))
        {
            // A grace beam takes only grace notes and an ordinary beam only ordinary ones, even
            // where both lie in the same slot range.
            if (! IsNoteOrRest (*i) || i->GetStaffVoice() != pair || static_cast<const CRawHead&> (*i).IsGrace() != grace)
                continue;
            // Slots limit only the first and last bar, both ends included. A part from bar 0, slot
            // 6 to bar 2, slot 3 takes bar 0 from slot 6, all of bar 1, and bar 2 up to slot 3.
            if ((bar == part.startBar && i->slot < part.startSlot) || (bar == part.endBar && i->slot > part.endSlot))
                continue;
            out.push_back (i);
        }
        if (cell->IsLast())
            break;
        cell = cell->Neighbour (1);
    }
    return (int) out.size();
}
// Finds the next lyric of the verse after the slot, going on to the end of the track if need be. x
// is set only when a lyric is found, while count holds the matching notes passed even when none
// is.
CBarItem* CTrkBar::FindLyricX (TStaffVoice filter, int slot, int verse, int& x, int& count, CTrkBar** cellOut)
{
    count = 0;
    if (cellOut != nullptr)
        *cellOut = nullptr;
    auto* start = this;
    if (! start->items.HasBuffer())
        return nullptr;
    const auto* firstLine = start->GetLine();
    for (auto* cell = start; cell != nullptr;)
    {
        for (auto* i = cell->items.FirstLive(); i != nullptr; i = cell->items.NextLive (i))
        {
            // The slot limits the starting cell only; later cells are read from their beginning.
            if (! filter.Matches (i->GetStaffVoice()) || (cell == start && i->slot <= slot))
                continue;
            // Counted before the lyric test, in buffer order, so notes stored ahead of the lyric
            // are included. Rests are not counted.
            if (i->type == ItemType::kNote)
                ++count;
            if (i->type != CLyric::kCode || i->size < CLyric::kFixedSize
                || static_cast<const CLyric&> (*i).verse != verse)
                continue;
            const auto& lyric = static_cast<const CLyric&> (*i);
            auto* bar = cell->GetBar();
            const auto* staff = cell->GetStaff();
            if (bar == nullptr)
                return nullptr;
            // Its left edge as it is drawn: centred on the note head, or from the slot.
            const bool leftAligned =
                (lyric.lyricFlags & (CLyric::kShowVerse | CLyric::kHasUnderline | CLyric::kTieOut)) != 0;
            const auto* line = cell->GetLine();
            const TStaffFrame at = line != nullptr ? TStaffFrame (*line) : TStaffFrame (cell->score, nullptr, 0);
            x = BarSlotToX (*bar, lyric.slot, staff) + (staff != nullptr ? staff->ScaleBySpace (at, lyric.hOffset, 0) : 0);
            // Moves from the slot to the middle of the head, then back by half the text: a head 11
            // wide and a text 40 wide give 6 - 20, so x falls by 14.
            if (! leftAligned)
                x += (CCellItemContext (*cell).GetBlackHeadWidth() + 1) / 2 - CurrentArtist().GetTextWidth (lyric.GetText()) / 2;
            // Systems passed on the way lie side by side to the right.
            if (firstLine != nullptr && line != nullptr && cell->score != nullptr)
                for (int k = firstLine->GetIndex(); k < line->GetIndex(); ++k)
                    if (const auto* passed = cell->score->GetLines().GetAt (k))
                        x += juce::roundToInt (PageToView (cell->score, (float) passed->width));
            if (cellOut != nullptr)
                *cellOut = cell;
            return i;
        }
        cell = cell->IsLast() ? nullptr : cell->Neighbour (1);
    }
    return nullptr;
}
} // namespace kantorel
