// The voices of a cell: used-voice flags, the vertical extent of each voice on a staff,
// stem directions of voices that share a staff and the rests that make way for the
// other voice; and the partner links a cell keeps: tuplets re-derived from their notes,
// free clock ranges and stems under a spanner.

#include "items/AutoBeam.h"
#include "items/ItemOps.h"
#include "items/Note.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "model/Score.h"
#include "model/StemTurn.h"
#include "model/TrkBar.h"
#include "model/CellItemContext.h"

#include <algorithm>
#include <numeric>

namespace kantorel
{
namespace
{
// Works on the item list of one cell and keeps what depends on voices consistent: flags, stems,
// rest positions, tuplet ratios. GetVoiceRanges measures the notes per voice and is the base for
// both SetStemDirections and OffsetRestForVoices; it also rewrites usedVoices, which
// CountUsedVoices fills and UsesOtherVoice merely reads. Changes mostly travel as marks: code sets
// the changed flag on beams, slurs and tuplets, and a later UpdateChangedItems or UpdateTuplets
// acts on it. UpdateTuplets ends by restacking nested tuplets through StackNestedTuplets.
bool IsLiveNoteOrRest (const CBarItem& i)
{
    return i.type == ItemType::kNote || i.type == ItemType::kRest;
}
constexpr size_t kMaxAttached = 1204;
// Types for which SpanHasStemDown reads the item as a CTieType to get its end bar and end slot.
// Other types are treated there as covering only their own slot.
bool IsTieLikeType (int t)
{
    return t == ItemType::kTie || t == ItemType::kTuplet || t == 27 || t == 21 || t == 33;
}
// The stored head count is capped by what the item's size allows, so loops that index Head (h)
// stay within that limit.
int HeadsOf (const CRawNote& n)
{
    return std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
}
// (d + e) / 2 rounded half away from zero.
int HalfAway (int sum)
{
    return sum >= 0 ? (sum + 1) / 2 : -((-sum + 1) / 2);
}
} // namespace

// Refills usedVoices from the notes and rests of the cell, over all staves, and returns how many
// different voices occur. A voice raises the count only when its flag is still 0, so repeated
// items of one voice count once.
int CTrkBar::CountUsedVoices()
{
    std::fill (std::begin (usedVoices), std::end (usedVoices), (uint8_t) 0);
    if (!items.HasBuffer())
        return 0;
    int count = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (IsLiveNoteOrRest (*i))
        {
            auto& flag = usedVoices[i->GetVoice() & 7];
            count += flag == 0 ? 1 : 0;
            flag = 1;
        }
    return count;
}

// Returns false and touches nothing when the stem already points the asked way. Otherwise ties are
// laid out at once, while the slur, tuplet and beam are only marked changed; no UpdateChangedItems
// runs here, so that step is left to the caller.
bool TurnStem (CTrkBar& cell, CNote& note, bool up)
{
    if (note.IsStemUp() == up)
        return false;
    note.SetStemUp (up);
    note.AfterPaste (note.HasBeam());
    note.SetChanged (true);
    cell.LayoutTies (note, false);
    if (auto* slur = cell.FindSlurFrom (note))
        slur->SetChanged (true);
    if (note.HasRhythm (CRawHead::kHasTuplet) || note.tupletTop != 0)
        if (auto* tuplet = cell.FindTuplet (note))
            tuplet->SetChanged (true);
    if (note.HasBeam())
        if (auto* beam = cell.FindBeam (note))
            beam->SetChanged (true);
    return true;
}

// Reads the flags as the last CountUsedVoices or GetVoiceRanges left them, so the answer is only
// as fresh and as wide as that call. The staff in pair plays no part, and a voice of -1 makes any
// used voice count.
bool CTrkBar::UsesOtherVoice (TStaffVoice pair) const
{
    for (int v = 0; v < 8; ++v)
        if (v != pair.voice && usedVoices[v] != 0)
            return true;
    return false;
}

// Gathers, for each voice, the highest and lowest position and the average middle of its notes
// and, unless notesOnly is set, its rests. A negative staff takes in all staves. The usedVoices
// flags are rewritten for this selection, which replaces the result of an earlier CountUsedVoices.
int CTrkBar::GetVoiceRanges (int staff, TVoiceRanges& ranges, bool notesOnly)
{
    ranges = TVoiceRanges{};
    std::fill (std::begin (usedVoices), std::end (usedVoices), (uint8_t) 0);
    if (items.HasBuffer())
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (!IsLiveNoteOrRest (*i) || (notesOnly && i->type == ItemType::kRest))
                continue;
            if (staff >= 0 && i->GetStaff() != staff)
                continue;
            int d = 0, e = 0;
            if (i->type == ItemType::kRest)
                d = e = static_cast<const CRest&> (*i).GetSPos();
            else
            {
                const auto& n = static_cast<const CRawNote&> (*i);
                if (HeadsOf (n) == 0)
                    continue;
                d = n.GetTopSPos();
                e = n.GetBottomSPos();
            }
            const int v = i->GetVoice() & 7;
            usedVoices[v] = 1;
            auto& r = ranges.voices[v];
            // The first item of a voice sets the range outright; comparing it with the initial
            // value would wrongly pull position 0 into the range.
            r.highest = r.count == 0 ? d : std::max (r.highest, d);
            r.lowest = r.count == 0 ? e : std::min (r.lowest, e);
            r.middle += HalfAway (d + e);
            ++r.count;
        }
    for (auto& r : ranges.voices)
        if (r.count > 0)
        {
            ++ranges.found;
            if (r.count > 1)
            {
                // The sum becomes an average, with a bias that mirrors around zero. With four
                // items a sum of 7 gives (7 + 1) / 4 = 2 and a sum of -7 gives -2, while 6 gives 7
                // / 4 = 1.
                const int n = r.count;
                r.middle = (r.middle + (r.middle < 0 ? 1 - n / 2 : n / 2 - 1)) / n;
            }
        }
    if (ranges.found == 0)
    {
        // With nothing found, voice 0 is reported as present, so the result is at least 1 and
        // callers testing for two voices need no case for an empty cell.
        ranges.voices[0].count = 1;
        ranges.found = 1;
    }
    return ranges.found;
}

// Places a rest away from the other voice on its staff, writes the position to the rest and
// returns it. Only notes are measured, so other rests have no influence. With fewer than two
// voices holding notes the rest goes to 0; an item that isn't a rest is left alone.
int CTrkBar::OffsetRestForVoices (CBarItem& item)
{
    if (item.type != ItemType::kRest)
        return 0;
    auto& rest = static_cast<CRest&> (item);
    TVoiceRanges r;
    int offset = 0;
    if (GetVoiceRanges (rest.GetStaff(), r, true) >= 2)
    {
        // Voice 0 counts as the upper one when both middles are equal. A rest in any voice but the
        // upper one takes the lower branch.
        const int upper = r.voices[0].middle < r.voices[1].middle ? 1 : 0;
        const auto& up = r.voices[upper];
        const auto& low = r.voices[1 - upper];
        const bool isUpper = (rest.GetVoice() & 7) == upper;
        if (isUpper)
        {
            // When the lower voice stays below -4 there is room, and the rest moves by at most 4,
            // depending on how high its own voice lies.
            if (low.highest < -4)
                offset = up.middle >= 4 ? 4 : up.lowest >= -2 ? 2 : 0;
            else if (up.lowest < 2)
                offset = 2;
            else if (up.lowest < 4)
                offset = 0;
            else
            {
                // Four above the top of the lower voice, at least 4, then up to an even position.
                // If low.highest is 1 and up.lowest is 5, the offset is 5 and becomes 6.
                offset = std::max (low.highest + 4, 4);
                offset += offset & 1;
            }
            offset = std::min (offset, 8);
        }
        else
        {
            if (up.lowest > 4)
                offset = low.middle <= -4 ? -4 : low.lowest <= -2 ? -2 : 0;
            else if (low.highest > 2)
                offset = -2;
            else
            {
                // The mirror of the upper case, evened away from the middle. With up.lowest at -1
                // and low.highest at 2 the offset is -5, which becomes -6.
                offset = std::min (up.lowest - 4, -4);
                offset -= offset & 1;
            }
            offset = std::max (offset, -8);
        }
        // Clear of the heads at the rest's slot.
        const int idx = rest.GetIndex();
        const int w = idx == 3 || idx >= 6 ? 3 : 2;
        const int step = isUpper ? 1 : -1;
        // Stepping away from one head can bring the rest close to another that was already
        // checked, so the walk repeats until a pass moves nothing. The limits on passes and on the
        // offset guarantee an end. This runs after the clamp to 8, so the result can lie farther
        // out.
        for (int pass = 0; pass < 64; ++pass)
        {
            bool moved = false;
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            {
                if (i->type != ItemType::kNote || i->slot != rest.slot)
                    continue;
                const auto& n = static_cast<const CRawNote&> (*i);
                // With w = 2, an upper rest at 6 facing a head at 6 steps to 7 and then 8, where
                // the distance is no longer below w.
                for (int h = 0; h < HeadsOf (n); ++h)
                    while (std::abs (n.Head (h).sPos - offset) < w && std::abs (offset) < 64)
                        offset += step, moved = true;
            }
            if (!moved)
                break;
        }
    }
    rest.SetSPos (offset);
    return offset;
}

// Sets stem directions for a staff, either from the track's settings or from how high the voices
// lie, then refits what depends on the stems. The order matters: stems first, then rests, then
// changed items, then the sides of ties and slurs, and the layout of ties last. With no matching
// note, the later steps are skipped.
void CTrkBar::SetStemDirections (int staff, bool fromTrack)
{
    const CCellItemContext cellItems (*this);
    if (!items.HasBuffer())
        return;
    // One code per voice: 1 forces stems up, 2 forces them down, and any other value leaves the
    // choice to UpdateStemDirection.
    int codes[8]{};
    const TStaffVoice filter{staff, -1};
    const auto* track = GetTrack();
    if (fromTrack && track != nullptr)
    {
        bool allRight = true;
        for (int v = 0; v < 8; ++v)
            codes[v] = track->stemDirection[v];
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kNote && filter.Matches (i->Ops().GetStaffVoice (*i)))
            {
                const int c = codes[i->GetVoice() & 7];
                const bool up = static_cast<CRawNote&> (*i).IsStemUp();
                // Only a forced voice can disagree; notes of voices without a forced direction do
                // not prevent the early return.
                if ((c == 1 && !up) || (c == 2 && up))
                    allRight = false;
            }
        if (allRight)
            return;
    }
    else
    {
        TVoiceRanges r;
        if (GetVoiceRanges (staff, r, true) < 2)
            return;
        // Top is searched upwards and bottom downwards, both with strict comparisons, so equal
        // middles still give two different voices. If voices 0 and 1 both average 3, voice 0 gets
        // stems up and voice 1 stems down. Voices in between keep code 0.
        int top = -1, bottom = -1;
        for (int v = 0; v < 8; ++v)
            if (r.voices[v].count > 0 && (top < 0 || r.voices[v].middle > r.voices[top].middle))
                top = v;
        for (int v = 7; v >= 0; --v)
            if (r.voices[v].count > 0 && (bottom < 0 || r.voices[v].middle < r.voices[bottom].middle))
                bottom = v;
        if (top >= 0)
            codes[top] = 1;
        if (bottom >= 0 && bottom != top)
            codes[bottom] = 2;
    }
    bool handled = false;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == ItemType::kNote && filter.Matches (i->Ops().GetStaffVoice (*i)))
        {
            auto& note = static_cast<CRawNote&> (*i);
            const bool was = note.IsStemUp();
            const int c = codes[i->GetVoice() & 7];
            if (c == 1 || c == 2)
                note.SetStemUp (c == 1);
            else
                note.UpdateStemDirection (3, cellItems);
            // A transient note has its attachments refitted even when its stem kept its direction.
            if (note.IsStemUp() != was || note.IsTransient())
            {
                // What hangs on the stem is fitted again: the slurs over the note (at
                // most the list's capacity), its beam and its tuplet.
                std::vector<TAttached> attached;
                CollectSlursOverNote (note, attached, kMaxAttached);
                for (auto& a : attached)
                    if (a.item != nullptr)
                        a.item->SetChanged (true);
                if (note.HasBeam())
                    if (auto* beam = FindBeam (note))
                        beam->SetChanged (true);
                if (auto* tuplet = FindTuplet (note))
                    tuplet->SetChanged (true);
            }
            handled = true;
        }
    if (handled)
    {
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kRest && filter.Matches (i->Ops().GetStaffVoice (*i)))
                OffsetRestForVoices (*i);
        UpdateChangedItems (3);
        // A tie or slur on the wrong side of a voice forced up or down turns over: above
        // for stems up, below for stems down.
        bool turned = false;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if ((i->type != ItemType::kTie && i->type != ItemType::kSlur) || !filter.Matches (i->GetStaffVoice()))
                continue;
            const int c = codes[i->GetVoice() & 7];
            auto& link = static_cast<CTieType&> (*i);
            const bool above = link.IsAbove();
            if (!((c == 1 && !above) || (c == 2 && above)))
                continue;
            if (i->type == ItemType::kTie)
            {
                auto& tie = static_cast<CTie&> (*i);
                // The sign of the height carries the side of a tie. Turning down uses at least 1,
                // because a height of 0 has no negative: 6 becomes -6 and 0 becomes -1.
                tie.height = (int16_t) (c == 1 ? std::abs ((int) tie.height) : -std::max (std::abs ((int) tie.height), 1));
            }
            else
            {
                link.SetAboveBit (c == 1);
                i->SetChanged (true);
                // Turned slurs need a further UpdateChangedItems, since the one above ran before
                // their side changed. Ties do not set this, as they are laid out in the last loop.
                turned = true;
            }
        }
        if (turned)
            UpdateChangedItems (1);
        // Ties follow the new stems.
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kNote && filter.Matches (i->GetStaffVoice()) &&
                static_cast<CRawNote&> (*i).HasTieOut())
                LayoutTies (static_cast<CRawNote&> (*i), false);
    }
}

// Beams one voice of the staff again; the voice comes from the second parameter, and the one
// inside filter is not used. Does nothing without items or without a bar, whose meter the grouping
// needs.
void CTrkBar::Rebeam (TStaffVoice filter, int voice)
{
    const CCellItemContext cellItems (*this);
    const auto* bar = GetBar();
    if (!items.HasBuffer() || bar == nullptr)
        return;
    BeginAutoBeam (items, bar->meter, true, 0, 0, cellItems);
    AutoBeam ({filter.staff, voice}, 0, 32767);
    UpdateChangedItems (0);
}

// ---- partner links

bool CTrkBar::IsRangeFree (TStaffVoice pair, int start, int length)
{
    if (!items.HasBuffer())
        return true;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->type != ItemType::kNote || !pair.Matches (i->Ops().GetStaffVoice (*i)))
            continue;
        const auto& n = static_cast<const CRawHead&> (*i);
        const int end = (int16_t) n.GetEndClock();
        if (start >= n.clock)
        {
            // A note that starts at the same clock settles the answer: the range is accepted only
            // if it has the same length, as for a head joining a chord.
            if (n.clock == start)
                return end == start + length;
            if (end > start)
                return false;
        }
        else if (n.clock < start + length)
            return false;
    }
    // Touching ends do not collide. For start 96 and length 48, a note from 48 to 96 passes and so
    // does one at 144, but one at 120 blocks.
    return true;
}

// Derives tuplets and the ratios of their notes from each other. Ratios outside any tuplet are
// cleared first, then changed tuplets are refitted to the notes they still hold, then nested
// ratios are multiplied. Tuplets without the changed mark are not refitted, though they still
// count as cover and in the products.
void CTrkBar::UpdateTuplets (TStaffVoice filter, int mode)
{
    const CCellItemContext cellItems (*this);
    if (!items.HasBuffer())
        return;
    std::vector<int> starts, ends;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == ItemType::kTuplet && filter.Matches (i->Ops().GetStaffVoice (*i)))
        {
            const auto& t = static_cast<const CTuplet&> (*i);
            starts.push_back (t.slot);
            // An end in a later bar is moved past this cell's slots by adding 1024, so end slot 5
            // becomes 1029 and the span runs to the end of the cell.
            ends.push_back (t.endBar != 0 ? t.endSlot + 1024 : t.endSlot);
        }
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (!IsLiveNoteOrRest (*i) || !filter.Matches (i->Ops().GetStaffVoice (*i)))
            continue;
        auto& n = static_cast<CRawHead&> (*i);
        if (n.HasBeam())
            continue;
        bool inside = false;
        for (size_t k = 0; k < starts.size(); ++k)
            inside = inside || (starts[k] <= n.slot && n.slot <= ends[k]);
        if (!inside)
        {
            n.tupletTop = 0;
            n.tupletBot = 0;
        }
    }
    // The changed tuplets (nothing below resizes the buffer, so the pointers hold), with
    // the tuplets around them: those pass outside them again.
    std::vector<CTuplet*> live;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == ItemType::kTuplet && filter.Matches (i->Ops().GetStaffVoice (*i)))
            live.push_back (static_cast<CTuplet*> (i));
    // Repeated because an outer tuplet marked in one pass may itself lie inside a larger one. Each
    // further pass needs a newly marked tuplet, so the loop ends.
    for (bool grew = true; grew;)
    {
        grew = false;
        for (auto* outer : live)
            if (! outer->IsChanged())
                for (auto* inner : live)
                    if (inner->IsChanged() && outer->Encloses (*inner))
                    {
                        outer->SetChanged (true);
                        grew = true;
                        break;
                    }
    }
    std::vector<CTuplet*> changed;
    for (auto* t : live)
        if (t->IsChanged())
        {
            t->SetChanged (false);
            changed.push_back (t);
        }
    for (auto* tuplet : changed)
    {
        auto& t = *tuplet;
        // Deleted until proven used: the first matching note clears the bit again, so a tuplet
        // that has lost its notes stays deleted.
        t.MarkDeleted();
        int end = t.endSlot;
        if (t.endBar != 0)
        {
            t.endBar = 0;
            end = t.endSlot + 1024;
        }
        const TStaffVoice own = t.Ops().GetStaffVoice (t);
        std::vector<const CRawHead*> notes;
        bool first = true;
        // The old start and end are kept in locals because the loop overwrites slot and endSlot
        // with those of the first and last note found.
        const int start = t.slot;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (!IsLiveNoteOrRest (*i) || !own.Matches (i->Ops().GetStaffVoice (*i)) || i->slot < start || i->slot > end)
                continue;
            auto& n = static_cast<CRawHead&> (*i);
            t.flags2 = (uint8_t) (t.flags2 & ~CBarItem::kDeletedBit);
            n.SetRhythm (CRawHead::kHasTuplet, true);
            n.tupletTop = t.tupletTop;
            n.tupletBot = t.tupletBot;
            if (first)
                t.slot = n.slot, first = false;
            t.endSlot = n.slot;
            notes.push_back (&n);
        }
        if (!notes.empty())
            t.UpdateNotes (mode, notes.data(), (int) notes.size(), cellItems);
    }
    // A note inside several tuplets takes the product of their ratios (5:4 inside 3:2
    // plays 15:8), so that its time stays what the groups make it.
    const auto spanEnd = [] (const CTuplet& t) { return t.endBar != 0 ? t.endSlot + 1024 : (int) t.endSlot; };
    for (auto* i = items.FirstLive(); i != nullptr && !changed.empty(); i = items.NextLive (i))
    {
        if (!IsLiveNoteOrRest (*i) || !filter.Matches (i->Ops().GetStaffVoice (*i)))
            continue;
        auto& n = static_cast<CRawHead&> (*i);
        const TStaffVoice own = n.Ops().GetStaffVoice (n);
        const auto holds = [&] (const CTuplet& t)
        { return !t.IsDeleted() && own == t.Ops().GetStaffVoice (t) && t.slot <= n.slot && n.slot <= spanEnd (t); };
        if (std::none_of (changed.begin(), changed.end(), [&] (const CTuplet* t) { return holds (*t); }))
            continue;
        int64_t top = 1, bot = 1;
        int depth = 0;
        // Goes through live rather than changed, so that an unchanged tuplet inside a changed one
        // still contributes its ratio.
        for (auto* t : live)
            if (holds (*t) && t->tupletTop != 0 && t->tupletBot != 0)
            {
                top *= t->tupletTop;
                bot *= t->tupletBot;
                ++depth;
            }
        const int64_t g = std::max<int64_t> (std::gcd (top, bot), 1);
        // The reduced ratio must fit the two byte fields. 6:4 inside 2:3 gives 12:12 and is stored
        // as 1:1; 17:16 inside 17:16 gives 289:256, which does not fit, so the note keeps the
        // ratio it already had.
        if (depth > 1 && top / g <= 255 && bot / g <= 255)
        {
            n.tupletTop = (uint8_t) (top / g);
            n.tupletBot = (uint8_t) (bot / g);
        }
    }
    if (!changed.empty())
        StackNestedTuplets (filter);
}

// Moves outer tuplets clear of the ones they enclose and returns whether any of them moved.
bool CTrkBar::StackNestedTuplets (TStaffVoice filter)
{
    if (!items.HasBuffer())
        return false;
    std::vector<CTuplet*> tuplets;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type == ItemType::kTuplet && filter.Matches (i->Ops().GetStaffVoice (*i)))
            tuplets.push_back (static_cast<CTuplet*> (i));
    // Innermost first: a tuplet is placed once those inside it stand where they end.
    std::stable_sort (tuplets.begin(), tuplets.end(),
                      [] (const CTuplet* a, const CTuplet* b) { return a->endSlot - a->slot < b->endSlot - b->slot; });
    bool moved = false;
    for (auto* outer : tuplets)
        for (auto* inner : tuplets)
            if (outer->Encloses (*inner))
                moved = outer->ClearInner (*inner) || moved;
    return moved;
}

// Looks for a note with its stem down, in the item's staff and voice, under the item's span. The
// search goes on through following cells when the item ends in a later bar, and stops early at the
// last cell.
bool CTrkBar::SpanHasStemDown (const CBarItem& item)
{
    const TStaffVoice pair = item.Ops().GetStaffVoice (item);
    int barOffset = 0, endSlot = item.slot;
    if (IsTieLikeType (item.type))
    {
        const auto& t = static_cast<const CTieType&> (item);
        barOffset = std::max<int> (t.endBar, 0);
        endSlot = t.endSlot;
    }
    int start = item.slot;
    CTrkBar* cell = this;
    int count = 0;
    for (int k = 0; k <= barOffset && cell != nullptr; ++k)
    {
        const int bound = barOffset > 0 ? 32767 : endSlot;
        if (cell->HasBuffer())
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (i->type != ItemType::kNote || !pair.Matches (i->Ops().GetStaffVoice (*i)))
                    continue;
                if (i->slot >= start && i->slot <= bound && !static_cast<CRawNote&> (*i).IsStemUp())
                    ++count;
                // Leaving here relies on the items being in slot order.
                if (i->slot >= bound)
                    break;
            }
        // Only the first cell is entered part way; in the next ones the span covers notes from the
        // beginning.
        start = -32767;
        cell = cell->IsLast() ? nullptr : cell->Neighbour (1);
    }
    return count > 0;
}
} // namespace kantorel
