// Searches for the lyrics, glissandi, bends, beams and tuplets tied to a note, the lyric
// targets of text entry, the chains of items attached to a note and the check of a
// note's link flags.

#include "items/Beam.h"
#include "items/Bend.h"
#include "items/GraphicImage.h"
#include "items/ItemTypes.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellWalks.h"
#include "model/TrkBar.h"
#include "model/CellItemContext.h"

#include <cstdlib>

namespace kantorel
{
namespace
{
// Stands for "no particular head". HeadSPos also returns it when it cannot name a head, and
// LineFrom and LineTo then skip the staff position test.
constexpr int kAnyHead = -32767;

TStaffVoice PairOf (const CBarItem& item)
{
    return item.Ops().GetStaffVoice (item);
}
int SlotOf (const CBarItem& item)
{
    return item.Ops().GetSlot (item);
}

// The record must be long enough for CTieType before startSPos or endSPos is read, as a shorter
// one would be read past its end.
bool IsTieLike (const CBarItem& item)
{
    return item.size >= (int) sizeof (CTieType);
}

// The staff position of a note's head, or kAnyHead when the head is any or missing.
int HeadSPos (const CBarItem& note, int head)
{
    if (head == kAnyHead || note.type != ItemType::kNote)
        return kAnyHead;
    const auto& n = static_cast<const CRawNote&> (note);
    // The stored head count is capped by what a record of this size can hold, so a count that is
    // too large cannot lead past the record's end.
    const int heads = std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
    // An index out of range gives kAnyHead, which makes the later search looser rather than empty.
    return head >= 0 && head < heads ? n.Head (head).sPos : kAnyHead;
}

// A lyric record that ends before its verse field reads as verse 0, the same value as an item that
// is no lyric. Callers therefore settle the item's type before they compare verses.
int VerseOf (const CBarItem& item)
{
    if (item.type != ItemType::kLyric || item.size < (int) (offsetof (CLyric, verse) + sizeof (int16_t)))
        return 0;
    return static_cast<const CLyric&> (item).verse;
}

// FindBeam compares this for the note and the beam, so a grace note within the span of a normal
// beam does not take that beam. A beam record that is too short counts as not grace.
bool IsGrace (const CBarItem& item)
{
    if (item.type == ItemType::kBeam)
        return item.size >= (int) sizeof (CBeam) && static_cast<const CBeam&> (item).Has (CBeam::kIsGrace);
    return (item.type == ItemType::kNote || item.type == ItemType::kRest) &&
           static_cast<const CRawHead&> (item).IsGrace();
}

// One tied-in head is enough: a chord with one tied and two newly struck heads counts as tied.
bool HasTiedInHead (const CBarItem& note)
{
    if (note.type != ItemType::kNote)
        return false;
    const auto& n = static_cast<const CRawNote&> (note);
    const int heads = std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
    for (int h = 0; h < heads; ++h)
        if (n.Head (h).TieIn())
            return true;
    return false;
}

// Walks one measure from a null item and returns the first that accept takes. cellOut is written
// on a hit alone, so the caller's value stays as it was when nothing is found.
template <class Accept>
CBarItem* SearchHere (CTrkBar& cell, int type, TStaffVoice pair, CTrkBar** cellOut, Accept&& accept)
{
    CBarItem* c = nullptr;
    while (cell.NextItemOfType (c, type, pair))
        if (accept (*c))
        {
            if (cellOut != nullptr)
                *cellOut = &cell;
            return c;
        }
    return nullptr;
}

// Looks in this measure alone and compares the item's own slot with the note's. The staff position
// decides between several lines leaving one chord: with heads at positions 2 and 6, asking for the
// second head passes over a line whose startSPos is 2.
CBarItem* LineFrom (CTrkBar& cell, int type, const CBarItem& note, int head, bool slidesOnly, CTrkBar** cellOut)
{
    const int slot = SlotOf (note), pos = HeadSPos (note, head);
    return SearchHere (cell, type, PairOf (note), cellOut,
                       [&] (const CBarItem& c)
                       {
                           if (!IsTieLike (c) || SlotOf (c) != slot)
                               return false;
                           if (slidesOnly && static_cast<const CBend&> (c).bendKind != CBend::kSlide)
                               return false;
                           return pos == kAnyHead || static_cast<const CTieType&> (c).startSPos == pos;
                       });
}

// The mirror of LineFrom: it compares end slot and endSPos, and goes through SearchCellsBack so
// that a line begun in an earlier measure can be found from the note it ends on.
CBarItem* LineTo (CTrkBar& cell, int type, const CBarItem& note, int head, bool slidesOnly, CTrkBar** cellOut)
{
    const int slot = SlotOf (note), pos = HeadSPos (note, head);
    return SearchCellsBack (cell, type, PairOf (note), cellOut,
                       [&] (const CBarItem& c)
                       {
                           if (!IsTieLike (c) || c.Ops().GetEndSlot (c) != slot)
                               return false;
                           if (slidesOnly && static_cast<const CBend&> (c).bendKind != CBend::kSlide)
                               return false;
                           return pos == kAnyHead || static_cast<const CTieType&> (c).endSPos == pos;
                       });
}
} // namespace

// The comparison is strict, so of two lyrics equally far away the one met first stays. For slot 10
// with lyrics of the verse at 8 and 12, both distances are 2 and the second does not replace the
// first. Null when the measure has no lyric of that verse for the voice.
CBarItem* CTrkBar::FindNearestLyric (TStaffVoice f, int slot, int verse)
{
    CBarItem* best = nullptr;
    int bestDistance = 32767;
    CBarItem* c = nullptr;
    while (NextItemOfType (c, ItemType::kLyric, f))
        if (VerseOf (*c) == verse)
            if (const int d = std::abs (SlotOf (*c) - slot); d < bestDistance)
            {
                best = c;
                bestDistance = d;
            }
    return best;
}

CBarItem* CTrkBar::FindGlissandoFrom (const CBarItem& note, int head, CTrkBar** cellOut)
{
    return LineFrom (*this, ItemType::kGlissando, note, head, false, cellOut);
}

CBarItem* CTrkBar::FindGlissandoTo (const CBarItem& note, int head, CTrkBar** cellOut)
{
    return LineTo (*this, ItemType::kGlissando, note, head, false, cellOut);
}

// Slides are returned too, since they are kBend items told apart by bendKind alone; FindSlideFrom
// narrows the search to them. Callers that want real bends must filter, as CollectAttached does.
CBarItem* CTrkBar::FindBendFrom (const CBarItem& note, int head, CTrkBar** cellOut)
{
    return LineFrom (*this, ItemType::kBend, note, head, false, cellOut);
}
CBarItem* CTrkBar::FindBendTo (const CBarItem& note, int head, CTrkBar** cellOut)
{
    return LineTo (*this, ItemType::kBend, note, head, false, cellOut);
}
CBarItem* CTrkBar::FindSlideFrom (const CBarItem& note, int head, CTrkBar** cellOut)
{
    return LineFrom (*this, ItemType::kBend, note, head, true, cellOut);
}
CBarItem* CTrkBar::FindSlideTo (const CBarItem& note, int head, CTrkBar** cellOut)
{
    return LineTo (*this, ItemType::kBend, note, head, true, cellOut);
}

// A note flagged kHasCrossBeam is looked up in the measures before this one, any other note in
// this measure alone. The flag thus has to agree with where the beam is stored, or the beam is not
// found. The grace state of note and beam must match in both cases.
CBarItem* CTrkBar::FindBeam (const CBarItem& note, CTrkBar** cellOut)
{
    const CCellItemContext cellItems (*this);
    const auto pair = PairOf (note);
    const int slot = SlotOf (note);
    const bool grace = IsGrace (note);
    const bool carried = (note.type == ItemType::kNote || note.type == ItemType::kRest) &&
                         static_cast<const CRawHead&> (note).HasRhythm (CRawHead::kHasCrossBeam);
    if (carried)
    {
        // The beam lives in its first measure, any number of measures back (a measure's
        // span is one byte); it may end in this measure or run on past it.
        for (CTrkBar* cell = GetIndex() > 0 ? Neighbour (-1) : nullptr; cell != nullptr;
             cell = cell->GetIndex() > 0 ? cell->Neighbour (-1) : nullptr)
        {
            // Number of measures between the beam's home and the note, compared below with the
            // beam's span. Beyond 255 no one-byte span could reach the note, so the walk ends.
            const int delta = GetIndex() - cell->GetIndex();
            if (delta > 255)
                break;
            CBarItem* c = nullptr;
            while (cell->NextItemOfType (c, ItemType::kBeam, pair))
            {
                const int span = c->Ops().GetBarSpan (*c, cellItems);
                // For a note two measures after the beam's home, span 1 ends too early and is
                // skipped, span 2 must end at the note's slot or later, and span 3 runs past this
                // measure, so its end slot does not matter.
                if (c == &note || IsGrace (*c) != grace || span < delta || (span == delta && c->Ops().GetEndSlot (*c) < slot))
                    continue;
                if (cellOut != nullptr)
                    *cellOut = cell;
                return c;
            }
        }
        return nullptr;
    }
    return SearchHere (*this, ItemType::kBeam, pair, cellOut,
                       [&] (const CBarItem& b)
                       {
                           // The beam starts at or before the note and either ends at or after it
                           // here or runs on into a later measure, where its end slot cannot be
                           // compared with a slot of this one.
                           return IsGrace (b) == grace && SlotOf (b) <= slot &&
                                  (b.Ops().GetEndSlot (b) >= slot || b.Ops().GetBarSpan (b, cellItems) != 0);
                       });
}

// Matches by clock rather than slot: the end slot is turned into a clock and the note must lie
// from the tuplet's start up to, but not including, that end.
CBarItem* CTrkBar::FindTuplet (const CBarItem& note, CTrkBar** cellOut)
{
    const auto pair = PairOf (note);
    CBarItem* c = nullptr;
    while (NextItemOfType (c, ItemType::kTuplet, pair))
    {
        const int end = SlotToClock (pair, c->Ops().GetEndSlot (*c));
        // The range is kept at least one clock long, so a tuplet whose end falls on its own start
        // clock still holds the notes at that clock.
        if (note.clock >= c->clock && note.clock < std::max<int> (end, c->clock + 1))
        {
            if (cellOut != nullptr)
                *cellOut = this;
            return c;
        }
    }
    return nullptr;
}

// Finds where text entry goes next: a lyric of the verse if there is one, else the note that a new
// lyric would belong to. A null cellOut keeps the search within this measure; otherwise it runs on
// through later measures, and cellOut holds the index of the last one looked at, also when the
// result is null.
CBarItem* CTrkBar::FindNextLyricTarget (TStaffVoice f, int slot, int verse, int* cellOut, bool skipTied)
{
    int bound = slot;
    for (CTrkBar* cell = this; cell != nullptr;)
    {
        if (cellOut != nullptr)
            *cellOut = cell->GetIndex();
        CBarItem* taken = nullptr;
        CBarItem* c = nullptr;
        while (cell->NextItem (c, f))
        {
            const int s = SlotOf (*c);
            if (s <= bound)
                continue;
            if (c->type == ItemType::kNote)
            {
                if (skipTied && HasTiedInHead (*c))
                {
                    ++bound;
                    continue;
                }
                // The first note is held back in case a lyric of the verse follows in the same
                // slot. A second note shows that none did.
                if (taken != nullptr)
                    return taken;
                taken = c;
            }
            else if (c->type == ItemType::kLyric)
            {
                // With the held note at slot 6, a lyric of the verse at slot 6 is returned in its
                // place, while a lyric at slot 8 makes the note the answer.
                if (taken != nullptr && SlotOf (*taken) < s)
                    return taken;
                if (VerseOf (*c) == verse)
                    return c;
            }
        }
        if (taken != nullptr || cellOut == nullptr || cell->IsLast())
            return taken;
        cell = cell->Neighbour (1);
        // The caller's slot has meaning in the first measure alone, so from here on the limit lies
        // below the slots of the next one.
        bound = -32767;
    }
    return nullptr;
}

// The counterpart of FindNextLyricTarget. Each measure is still walked forwards, and the last
// match before the limit is kept; a null cellOut again limits the search to this measure.
CBarItem* CTrkBar::FindPrevLyricTarget (TStaffVoice f, int slot, int verse, int* cellOut, bool skipTied)
{
    int bound = slot;
    for (CTrkBar* cell = this; cell != nullptr;)
    {
        if (cellOut != nullptr)
            *cellOut = cell->GetIndex();
        CBarItem* result = nullptr;
        CBarItem* c = nullptr;
        while (cell->NextItem (c, f))
        {
            const int s = SlotOf (*c);
            if (s >= bound)
                continue;
            // In one slot the lyric wins whichever comes first: a lyric replaces the result at
            // once, while a note does so only from a later slot than the result's.
            if (c->type == ItemType::kLyric && VerseOf (*c) == verse)
                result = c;
            else if (c->type == ItemType::kNote && !(skipTied && HasTiedInHead (*c)) &&
                     (result == nullptr || SlotOf (*result) < s))
                result = c;
        }
        if (result != nullptr || cellOut == nullptr || cell->GetIndex() <= 0)
            return result;
        cell = cell->Neighbour (-1);
        bound = 32767;
    }
    return nullptr;
}

// Appends the items attached to the note to out and returns how many were added. The searches
// return one item at a time, so the loop marks each find deleted to reach the next. Kinds 0 and 1
// take bends before slurs, at the note's end and start side; 2 and 3 take slurs alone, 4 and 5
// bends alone, 8 tuplets and 9 beams.
int CTrkBar::CollectAttached (const CBarItem& note, std::vector<TAttached>& out, int kind)
{
    const size_t before = out.size();
    const bool isNote = note.type == ItemType::kNote;
    // Cast before the type is known, so head may be read only behind a noteOrRest or isNote test.
    const auto* head = static_cast<const CRawHead*> (&note);
    const bool noteOrRest = note.type == ItemType::kNote || note.type == ItemType::kRest;
    for (int guard = 0; guard < 256; ++guard)
    {
        CBarItem* found = nullptr;
        CTrkBar* cell = nullptr;
        if (kind == 8)
        {
            if (noteOrRest && head->HasRhythm (CRawHead::kHasTuplet))
                found = FindTuplet (note, &cell);
        }
        else if (isNote)
        {
            const auto& n = static_cast<const CRawNote&> (note);
            // A slide becomes null, as if no bend had been found: kinds 0 and 1 then go on to the
            // slurs, kinds 4 and 5 end the loop.
            const auto notSlide = [] (CBarItem* b)
            { return b != nullptr && static_cast<const CBend&> (*b).bendKind != CBend::kSlide ? b : nullptr; };
            if (found == nullptr && (kind == 0 || kind == 4) && n.HasLine (CRawNote::kEndBend))
                found = notSlide (FindBendTo (note, kAnyHead, &cell));
            if (found == nullptr && (kind == 1 || kind == 5) && n.HasLine (CRawNote::kStartBend))
                found = notSlide (FindBendFrom (note, kAnyHead, &cell));
            if (found == nullptr && (kind == 0 || kind == 2))
                found = FindSlurTo (note, &cell);
            if (found == nullptr && (kind == 1 || kind == 3))
                found = FindSlurFrom (note, &cell);
            if (found == nullptr && kind == 9 && head->HasBeam())
                found = FindBeam (note, &cell);
        }
        if (found == nullptr || cell == nullptr)
            break;
        out.push_back ({found, cell});
        // Hidden from the next search until the chain is complete.
        found->MarkDeleted();
    }
    // The deleted marks are taken off again from the first new entry on, leaving entries the
    // caller already had alone. Leaving the method before this loop would make the collected items
    // look deleted in the score.
    for (size_t i = before; i < out.size(); ++i)
        out[i].item->flags2 = (uint8_t) (out[i].item->flags2 & ~CBarItem::kDeletedBit);
    return (int) (out.size() - before);
}

// Clears link flags for which no partner item is found. It sets no flag and changes no item but
// the note, so a partner whose flag is missing stays unnoticed here. Call it after partners have
// been removed.
void CTrkBar::ValidateNoteLinks (CBarItem& note)
{
    if (note.type != ItemType::kNote && note.type != ItemType::kRest)
        return;
    auto& head = static_cast<CRawHead&> (note);
    if (note.type == ItemType::kNote)
    {
        auto& n = static_cast<CRawNote&> (note);
        if (n.HasLine (CRawNote::kEndBend))
        {
            const auto* b = FindItemEndingAtNote (note, ItemType::kBend);
            if (b == nullptr || b->type != ItemType::kBend)
                n.SetLine (CRawNote::kEndBend, false);
        }
        // Slides keep this flag alive as well, since FindBendFrom does not tell them from other
        // bends.
        if (n.HasLine (CRawNote::kStartBend) && FindBendFrom (note, kAnyHead) == nullptr)
            n.SetLine (CRawNote::kStartBend, false);
        if (n.IsSlurEnd() && FindSlurTo (note) == nullptr)
            n.SetSlurEnd (false);
        if (n.IsSlurStart() && FindSlurFrom (note) == nullptr)
            n.SetSlurStart (false);
    }
    // Beam and tuplet links are checked for rests too, unlike the bends and slurs above.
    if (head.HasBeam() && FindBeam (note) == nullptr)
        head.SetHasBeam (false);
    if (head.HasRhythm (CRawHead::kHasTuplet) && FindTuplet (note) == nullptr)
        head.SetRhythm (CRawHead::kHasTuplet, false);
}

// Compares the end slot alone, with no staff position, so any head of a chord will do.
CBarItem* CTrkBar::FindItemEndingAtNote (const CBarItem& note, int type, CTrkBar** cellOut)
{
    const int slot = SlotOf (note);
    return SearchCellsBack (*this, type, PairOf (note), cellOut,
                       [slot] (const CBarItem& c) { return c.Ops().GetEndSlot (c) == slot; });
}
} // namespace kantorel

namespace kantorel
{
namespace
{
// True when the note's beam is stored in an earlier measure, which a search of this measure alone
// would miss.
bool CarriesBeam (const CBarItem& note)
{
    return (note.type == ItemType::kNote || note.type == ItemType::kRest) &&
           static_cast<const CRawHead&> (note).HasRhythm (CRawHead::kHasCrossBeam);
}
} // namespace

CBarItem* CTrkBar::FindBeamStartingAt (const CBarItem& note)
{
    // A beam carried in from an earlier measure cannot start at this note.
    if (CarriesBeam (note))
        return nullptr;
    const int slot = SlotOf (note);
    return SearchHere (*this, ItemType::kBeam, PairOf (note), nullptr,
                       [&] (const CBarItem& b) { return b.clock == note.clock && SlotOf (b) == slot; });
}

CBarItem* CTrkBar::FindBeamEndingAt (const CBarItem& note)
{
    const int slot = SlotOf (note);
    // FindBeam walks back to the measure that holds the carried beam; what remains is to compare
    // its end slot with the note's.
    if (CarriesBeam (note))
    {
        CBarItem* beam = FindBeam (note);
        return beam != nullptr && beam->Ops().GetEndSlot (*beam) == slot ? beam : nullptr;
    }
    return SearchHere (*this, ItemType::kBeam, PairOf (note), nullptr,
                       [&] (const CBarItem& b) { return b.Ops().GetEndSlot (b) == slot; });
}

bool CTrkBar::ContainsImage (int id) const
{
    const auto& list = Items();
    // The record size is tested before uniqueID is read, so an image record that is too short
    // counts as no match.
    for (const CBarItem* item = list.FirstLive(); item != nullptr; item = list.NextLive (item))
        if (IsGraphicImage (item->type) && item->size >= CGraphicImage::kSize &&
            static_cast<const CGraphicImage&> (*item).uniqueID == id)
            return true;
    return false;
}
} // namespace kantorel
