// Time and position queries of a cell.

#include "items/ItemOps.h"
#include "items/Ottava.h"
#include "items/RawNote.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "render/Units.h"
#include "model/CellItemContext.h"

#include <algorithm>

namespace kantorel
{
namespace
{
int EndClock (const CBarItem& i)
{
    // A fractional end is rounded up unless the fraction is below a tenth: 586.67 becomes 587, but
    // 586.05 becomes 586.
    return (int) (i.clock + static_cast<const CRawHead&> (i).GetDuration() + 0.9);
}

int Duration (const CBarItem& i)
{
    // The fraction is cut off here, so adding this to the clock can give one less than EndClock.
    return (int) static_cast<const CRawHead&> (i).GetDuration();
}

bool IsNoteType (int type)
{
    return type == ItemType::kNote || type == ItemType::kRawNote;
}

// Head i of a note or raw note, null for anything else or a head it does not hold.
const TNoteHead* HeadOf (const CBarItem& item, int i)
{
    if (! IsNoteType (item.type))
        return nullptr;
    const auto& note = static_cast<const CRawNote&> (item);
    // The stored count is capped by the number of heads that fit the record's size, so a count
    // that is too large cannot lead to a read past the record.
    const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (item.size));
    return i >= 0 && i < count ? &note.Head (i) : nullptr;
}

int HeadCount (const CBarItem& item)
{
    if (! IsNoteType (item.type))
        return 0;
    const auto& note = static_cast<const CRawNote&> (item);
    // The same cap as in HeadOf, so every index below this count gives a head that is not null.
    // The loops further down use HeadOf unchecked on that ground.
    return std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (item.size));
}

// What a head sounds for: the note's written duration, or the head's own length.
int HeadLength (const CBarItem& note, const TNoteHead* head, bool useDuration)
{
    if (useDuration || head == nullptr)
        return Duration (note);
    return head->clocks;
}

// The cursor just after an item of a cell's buffer (the iterators step from it).
CBarItem* CursorAt (const CBarItem& item)
{
    return const_cast<CBarItem*> (&item);
}

// The measures a chain of tie links may pass at most: each step moves on by a note, so a
// damaged file whose links form a loop ends after as many notes as the track can hold.
constexpr int kMaxChainSteps = 1 << 16;

// Follows the tie links of head h from note to the end of its chain: back through the
// tied-in notes, or on through the tied-out ones. Each cell the walk enters becomes the
// current one; cell and h end as those of the note returned.
const CBarItem* FollowTies (const CBarItem* note, int& h, CTrkBar*& cell, bool forward)
{
    for (int step = 0; step < kMaxChainSteps; ++step)
    {
        // The chain ends at a head without the tie flag for this direction, or below when the flag
        // is set but no partner is found.
        const auto* own = HeadOf (*note, h);
        if (own == nullptr || ! (forward ? own->TieOut() : own->TieIn()))
            break;
        // The search takes the head index in found and hands back the partner's, which may differ
        // within another chord. h changes only once a partner exists, so on a break it still fits
        // the returned note.
        int found = h;
        CTrkBar* foundCell = nullptr;
        auto* linked = forward ? cell->FindTiedNextNote (*note, found, &foundCell)
                               : cell->FindTiedPrevNote (*note, found, &foundCell);
        if (linked == nullptr)
            break;
        if (foundCell != nullptr)
            cell = foundCell;
        note = linked;
        h = found;
    }
    return note;
}
} // namespace

// Takes the clock from the notes and rests if there are any, else from guitar frames, else from
// the slot's share of the measure.
int CBar::FindClockAtSlot (int trackIndex, TStaffVoice filter, int slot)
{
    const int length = std::max (GetLength(), 1);
    auto* cell = score != nullptr ? score->GetTrkBar (trackIndex, GetIndex()) : nullptr;
    // Without a cell or buffer the slot is converted in proportion: halfway along a measure of
    // 1920 clocks gives 960.
    if (cell == nullptr || ! cell->HasBuffer())
        return (slot * length + 511) / kSlotsPerMeasure;
    const CBarItem* previous = nullptr;
    CBarItem* c = nullptr;
    while (cell->NextNoteOrRest (c, filter))
    {
        // Grace notes are passed over, so they neither stop the search nor serve as the previous
        // item.
        if (static_cast<const CRawHead&> (*c).IsGrace())
            continue;
        // The answer is where the previous item ends, not the clock of the item found. With a note
        // at clock 0 lasting 480 and the next at slot 300, slot 200 gives 480; before the first
        // item it is 0.
        if (c->slot >= slot)
            return previous != nullptr ? previous->clock + Duration (*previous) : 0;
        previous = c;
    }
    if (previous != nullptr)
        return previous->clock + Duration (*previous);
    int sum = 0;
    bool anyFrame = false;
    c = nullptr;
    // Each guitar frame before the slot counts as one beat: with beats of 480 clocks, the slot of
    // the third frame gives 960.
    while (cell->NextItemOfType (c, ItemType::kGuitarFrame, { 0, -1 }))
    {
        anyFrame = true;
        if (c->slot >= slot)
            return sum;
        sum += cell->GetBeatLength();
    }
    if (anyFrame)
        return sum;
    return (slot * length + 511) / kSlotsPerMeasure;
}

// Works like FindClockAtSlot within this cell, but ends are rounded by EndClock and guitar frames
// play no part.
int CTrkBar::SlotToClock (TStaffVoice pair, int slot)
{
    const CBarItem* previous = nullptr;
    bool any = false;
    CBarItem* c = nullptr;
    while (NextNoteOrRest (c, pair))
    {
        if (static_cast<const CRawHead&> (*c).IsGrace())
            continue;
        any = true;
        if (c->slot >= slot)
            return previous != nullptr ? EndClock (*previous) : 0;
        previous = c;
    }
    if (previous != nullptr)
        return EndClock (*previous);
    auto* bar = GetBar();
    if (! any && bar != nullptr)
    {
        const int clock = bar->SlotToClock (slot);
        const int beat = std::max<int> (bar->meter.beatClocks, 1);
        // With no notes to go by, the clock falls back to the start of its beat: 700 with beats of
        // 480 becomes 480. The minimum of 1 above keeps the remainder from dividing by zero.
        return clock - clock % beat;
    }
    return 0;
}

// Both results count from the start of this cell, so end can exceed the measure. With measures of
// 1920 clocks, a spanner ending on a note at clock 480 two measures on gives 3840 + 480 = 4320.
void CTrkBar::GetSpanClocks (const CBarItem& spanner, int& start, int& end)
{
    const CCellItemContext cellItems (*this);
    auto* bar = GetBar();
    const int a = spanner.Ops().GetSlot (spanner), b = spanner.Ops().GetEndSlot (spanner);
    const int span = std::max (spanner.Ops().GetBarSpan (spanner, cellItems), 0);
    // This proportional start stands only if no note or rest lies at or before the start slot in
    // this cell.
    start = bar != nullptr ? (a * bar->meter.barClocks + 511) / kSlotsPerMeasure : 0;
    end = 0;
    int sum = 0;
    const bool noteBound = spanner.Ops().HasEndPoint (spanner);
    CTrkBar* cell = this;
    bool endSet = false; // by an item of the last cell
    for (int k = 0; cell != nullptr; ++k)
    {
        // The track's last cell also counts as the last one, so a span that runs past the end of
        // the track is cut there.
        const bool last = k == span || cell->IsLast();
        CBarItem* c = nullptr;
        while (cell->NextNoteOrRest (c, { -1, -1 }))
        {
            if (k == 0 && c->slot < a)
                start = EndClock (*c);
            else if (k == 0 && c->slot == a)
            {
                start = c->clock;
                // A spanner with an end point that runs on into a later cell gets the end of its
                // start item here, and the later cells are not walked.
                if (noteBound && ! last)
                {
                    end = start + (int) static_cast<const CRawHead&> (*c).GetDuration();
                    return;
                }
            }
            if (last)
            {
                // Each item before the end slot moves end to its own end; an item exactly at the
                // slot replaces that with its start. The first item at or past the slot stops the
                // walk.
                if (c->slot < b)
                {
                    end = sum + EndClock (*c);
                    endSet = true;
                }
                else
                {
                    if (c->slot == b)
                    {
                        end = sum + c->clock;
                        endSet = true;
                    }
                    break;
                }
            }
        }
        if (last)
        {
            // If no item of the last cell set the end, it is taken in proportion from that cell's
            // own measure length.
            if (! endSet)
                if (auto* lastBar = cell->GetBar())
                    end = sum + (b * lastBar->meter.barClocks + 511) / kSlotsPerMeasure;
            return;
        }
        sum += cell->GetActualLength();
        // Keeps end at the close of the cells walked so far, in case there is no further cell.
        end = sum;
        cell = cell->Neighbour (1);
    }
}

int CTrkBar::XToClock (int x)
{
    auto* bar = GetBar();
    if (bar == nullptr)
        return 0;
    const auto area = GetBarSlotArea (*bar, GetStaff());
    int g = bar->XToSlot (x, area);
    if (area.right - area.left >= 1)
    {
        // Left of the slot area the slot runs below 0: the caller learns that x lies in
        // the measure before.
        const int64_t raw = bar->XToRawSlot (x, area);
        if (raw < 0)
            g = (int) std::max<int64_t> (raw, -32767);
    }
    // result and h are the clocks on either side of x. They start as the ends of the measure, so a
    // measure without notes is interpolated as a whole.
    int result = bar->meter.barClocks, h = 0;
    const auto* staff = GetStaff();
    const int staves = staff != nullptr ? staff->GetSubStaffCount() : 1;
    for (int s = 0; s < staves; ++s)
    {
        CBarItem* c = nullptr;
        while (NextNoteOrRest (c, { s, -1 }))
        {
            // An item exactly at the slot gives its own clock, without interpolation and its
            // rounding.
            if (c->slot == g)
                return c->clock;
            if (c->slot > g)
            {
                result = c->clock;
                break;
            }
            h = c->clock;
        }
    }
    const int slotResult = bar->ClockToSlot (result, false), slotH = bar->ClockToSlot (h, false);
    // Equal slots would make the span below zero and the division fail, so this case returns
    // early.
    if (slotResult == slotH)
        return result;
    // Left of the slot area the first measure gives 0, while others return the negative slot
    // itself. Callers must test for a negative result before using it as a clock.
    if (g < 0)
        return GetIndex() == 0 ? 0 : g;
    const int64_t span = slotResult - slotH;
    // Interpolates between the two clocks in 64 bits. From clock 0 at slot 0 to clock 480 at slot
    // 256, slot 128 gives (128 * 480 + 127) / 256 = 240.
    return h + (int) (((int64_t) (g - slotH) * (result - h) + span / 2 - 1) / span);
}

int CTrkBar::GetTiedChainSpan (const CBarItem& note, int head, TBarClock& start, TBarClock& end)
{
    CTrkBar* cell = this;
    int h = head;
    const CBarItem* first = FollowTies (&note, h, cell, false);
    start = { cell->GetIndex(), first->clock };
    CTrkBar* lastCell = this;
    // The backward walk changed h to the first note's head, so it is set back before the forward
    // walk starts from the same note.
    h = head;
    const CBarItem* last = FollowTies (&note, h, lastCell, true);
    end = { lastCell->GetIndex(), (int) (last->clock + static_cast<const CRawHead&> (*last).GetDuration()) };
    int measures = 0;
    if (auto* t = GetTrack())
        for (int b = start.bar; b < end.bar; ++b)
            if (auto* c = t->GetTrkBar (b))
                measures += c->GetActualLength();
    return end.clock + measures - start.clock;
}

// Walks forward only, so a note in mid-chain is measured from its own attack. A note at 1440 in a
// measure of 1920, tied to one of 960 clocks at the next start, gives 2880 - 1440 = 1440.
int CTrkBar::GetTiedLength (const CBarItem& note, int head, bool useDuration)
{
    const auto* own = HeadOf (note, head);
    if (own == nullptr)
        return Duration (note);
    const int start = note.clock + own->offsetTime;
    int end = start + HeadLength (note, own, useDuration);
    const auto pair = note.GetStaffVoice();
    TNoteHead current = *own;
    CTrkBar* cell = this;
    CBarItem* cursor = CursorAt (note);
    int sum = 0;
    bool continued = true; // the own cell holds the chain's start
    for (int step = 0; step < kMaxChainSteps && current.TieOut(); ++step)
    {
        bool found = false;
        while (! found && cell->NextNote (cursor, pair))
            for (int i = 0, n = HeadCount (*cursor); i < n; ++i)
            {
                const auto* next = HeadOf (*cursor, i);
                // The next head must be tied in and agree in staff, position and pitch; notes in
                // between that do not match are skipped.
                if (next->TieIn() && next->GetStaff() == current.GetStaff() && next->sPos == current.sPos &&
                    next->pitch == current.pitch)
                {
                    // The end is replaced, not added up, so a gap or overlap between tied notes
                    // does not distort the length.
                    end = sum + cursor->clock + next->offsetTime + HeadLength (*cursor, next, useDuration);
                    // The head found becomes the one to continue from: its own tie flag decides
                    // whether the loop goes on.
                    current = *next;
                    found = true;
                    break;
                }
            }
        if (found)
        {
            continued = true;
            continue;
        }
        // A newly entered cell has to continue the chain. If it holds no matching head the walk
        // stops there, so a tie cannot skip a whole cell.
        if (! continued || cell->IsLast())
            break;
        auto* later = cell->Neighbour (1);
        if (later == nullptr)
            break;
        sum += cell->GetActualLength();
        cell = later;
        cursor = nullptr;
        continued = false;
    }
    return end - start;
}

// Measures from the note to the end of the last note after it in this cell or, if none follows
// here, in the first later cell that has notes. With none at all, the note's own length is
// returned.
int CTrkBar::GetLastNoteEnd (const CBarItem& note, int head, bool useDuration)
{
    const auto* own = HeadOf (note, head);
    int end = note.clock + HeadLength (note, own, useDuration);
    const auto pair = note.GetStaffVoice();
    CTrkBar* cell = this;
    CBarItem* cursor = CursorAt (note);
    int sum = 0;
    while (cell != nullptr)
    {
        bool any = false;
        while (cell->NextNote (cursor, pair))
        {
            any = true;
            const TNoteHead* sounding = HeadOf (*cursor, 0);
            // The first head with a slide in decides the length; without one it is head 0. A note
            // without heads leaves sounding null, and HeadLength then uses the written duration.
            for (int i = 0, n = HeadCount (*cursor); i < n; ++i)
                if (HeadOf (*cursor, i)->SlideIn())
                {
                    sounding = HeadOf (*cursor, i);
                    break;
                }
            end = sum + cursor->clock + HeadLength (*cursor, sounding, useDuration);
        }
        if (any || cell->IsLast())
            break;
        sum += cell->GetActualLength();
        cell = cell->Neighbour (1);
        cursor = nullptr;
    }
    return end - note.clock;
}

int CTrkBar::GetTimeToNextNote (const CBarItem& note, int head)
{
    const auto* own = HeadOf (note, head);
    const int b = note.clock + (own != nullptr ? own->offsetTime : 0);
    const auto pair = note.GetStaffVoice();
    CTrkBar* cell = this;
    CBarItem* cursor = CursorAt (note);
    int sum = 0;
    for (bool later = false; cell != nullptr; later = true)
    {
        while (cell->NextNoteRestOrRawNote (cursor, pair))
        {
            // A rest ends the wait at its own clock, with no minimum distance.
            if (cursor->type == ItemType::kRest)
                return sum + cursor->clock - b;
            const int n = HeadCount (*cursor);
            if (n == 0)
                continue;
            bool found = false;
            int c = 0;
            for (int i = 0; i < n; ++i)
            {
                const int attack = sum + cursor->clock + HeadOf (*cursor, i)->offsetTime;
                // Attacks up to 15 clocks after this one do not count as a next note, and the
                // earliest head of those left wins. From 480, heads at 490 and 960 give 960 - 480
                // = 480.
                if (attack - b > 15 && (! found || attack < c))
                {
                    c = attack;
                    found = true;
                }
            }
            if (found)
                return c - b;
            // In a later cell, a note whose heads all fail that test ends the wait at the start of
            // the cell. In the own cell the walk goes on.
            if (later)
                return sum - b;
        }
        if (cell->IsLast())
            break;
        sum += cell->GetActualLength();
        cell = cell->Neighbour (1);
        cursor = nullptr;
    }
    return Duration (note);
}

int CTrkBar::GetOttavaAt (const CBarItem& item)
{
    const CCellItemContext cellItems (*this);
    auto* t = GetTrack();
    if (t == nullptr)
        return 0;
    const auto pair = item.GetStaffVoice();
    const int here = GetIndex();
    // An ottava is stored where it starts and may reach over many measures, so all cells up to
    // this one are searched. The first that covers this measure wins; slots are not compared.
    for (int b = 0; b <= here; ++b)
    {
        auto* cell = t->GetTrkBar (b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        CBarItem* c = nullptr;
        while (cell->NextItemOfType (c, ItemType::kOttava, pair))
        {
            // The size is checked before the cast, so a record too short for an ottava is skipped.
            if (c->size < COttava::kSize)
                continue;
            const auto& ottava = static_cast<const COttava&> (*c);
            if (here >= b && here <= b + std::max<int> (ottava.GetBarSpan (cellItems), 0))
                return ottava.pitchOffset;
        }
    }
    return 0;
}

// Pushes an ottava away from the notes it would touch, one vertical offset per line it crosses.
// Offsets that already clear the notes stay as they are.
void CTrkBar::FitSpannerOffsets (CBarItem& spanner)
{
    const CCellItemContext cellItems (*this);
    if (spanner.type != ItemType::kOttava || spanner.size < COttava::kSize)
        return;
    auto& ottava = static_cast<COttava&> (spanner);
    const bool below = (ottava.OttavaType() & 1) != 0;
    const int span = std::max<int> (ottava.GetBarSpan (cellItems), 0);
    const auto pair = spanner.GetStaffVoice();
    int segment = 0;
    bool any = false;
    int extreme = 0;
    const CLine* previousLine = nullptr;
    CTrkBar* cell = this;
    for (int k = 0; k <= span && cell != nullptr; ++k)
    {
        const auto* line = cell->GetLine();
        // A new line starts a new segment, and clearing any makes its extreme come from its own
        // notes alone.
        if (k > 0 && line != previousLine)
        {
            ++segment;
            any = false;
        }
        previousLine = line;
        CBarItem* c = nullptr;
        while (cell->NextNote (c, pair))
        {
            if (k == span && c->slot > ottava.GetEndSlot())
                break;
            // Asks for the note's edge on the side where the ottava lies: the upper edge when it
            // is above, the lower one when below.
            const int e = static_cast<const CRawHead&> (*c).GetEdgeOffset (! below);
            if (! any || (below ? e < extreme : e > extreme))
                extreme = e;
            any = true;
        }
        if (any)
        {
            // The margin is 100 below and 50 above. An upper extreme of 300 gives a limit of 350;
            // a lower one of -200 gives -300.
            const int limit = below ? extreme - 100 : extreme + 50;
            const int o = ottava.GetSegmentVOffset (segment);
            // Stored offsets have the opposite sign to the edges, hence the negation. With a limit
            // of 350 above, a stored -400 clears the notes, while -320 is changed to -350.
            const bool clears = below ? -o <= limit : -o >= limit;
            if (! clears)
                ottava.SetSegmentVOffset (segment, -limit);
        }
        if (cell->IsLast())
            break;
        cell = cell->Neighbour (1);
    }
}
} // namespace kantorel
