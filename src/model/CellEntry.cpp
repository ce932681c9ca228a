// Bringing a cell's contents into shape after loading, recorded notes as raw notes, and
// notes and rests entered across barlines.

#include "items/Hairpin.h"
#include "items/Notation.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "items/Tie.h"
#include "model/CellItemContext.h"
#include "model/NoteEntry.h"
#include "items/DrawContext.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include <array>
#include <cstring>

namespace kantorel
{
namespace
{
// Readies a cell's loaded items for drawing and enters recorded notes, notes that cross barlines,
// and rests. New records go through NewItem or AddItem into the cell's single buffer, which may
// move its contents, so record pointers are refreshed or dropped after an insertion or resize. A
// note too long for its measure is cut into tied parts that walk on through the neighbouring
// cells. Filling with rests runs in a fixed order: sort, collect the gaps, fill each one, compact,
// sort again, then recompute clocks and slots if wanted.
constexpr int kPercussionTrack = 3;
constexpr int kTablatureTrack = 4;
// Each value is half the one before it, and the position in the table is the index written to a
// note or rest.
constexpr std::array<int, 8> kDurations{3840, 1920, 960, 480, 240, 120, 60, 30};

// The stored head count is limited to what the record's size can hold, so loops over the heads
// stay inside the record.
int HeadsOf (const CRawNote& n)
{
    return std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
}

// A copy of a record in a scratch of its own: parts of a note are cut from it.
struct TScratch
{
    // Item() and Head() view these same bytes as records, hence the alignment. Head() needs a
    // source record of at least the size of CRawHead.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    explicit TScratch (const CBarItem& from)
    {
        std::memcpy (bytes.data(), &from, (size_t) std::min<int> (from.size, kMaxItemSize));
    }
    CBarItem& Item() { return *reinterpret_cast<CBarItem*> (bytes.data()); }
    CRawHead& Head() { return *reinterpret_cast<CRawHead*> (bytes.data()); }
};
} // namespace

// Rounds a length down to the longest value that fits, with up to two dots. For 800 the value is
// 480; 800 reaches 720, and the remaining 80 is below 120, so there is one dot. For 840 the
// remainder is 120, which gives two. Lengths under 30 get the last value without dots.
void CTrkBar::WrittenDuration (int length, int& index, int& dots)
{
    index = (int) kDurations.size() - 1;
    for (int i = 0; i < (int) kDurations.size(); ++i)
        if (kDurations[(size_t) i] <= length)
        {
            index = i;
            break;
        }
    const int v = kDurations[(size_t) index];
    if (length == v || length < v + v / 2)
        dots = 0;
    else
        dots = length - v - v / 2 < v / 4 ? 1 : 2;
}

void CTrkBar::LayOutItems()
{
    if (score == nullptr || ! items.HasBuffer())
        return;
    // Items measure themselves at the scale they draw in: the cell's own.
    const CCellItemContext context (*this);
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        // A scale of 0 is left alone; other scales are raised to at least 25 before the item
        // measures itself.
        if (i->scalePct != 0 && i->scalePct < 25)
            i->SetScale (25);
        i->Ops().LayOut (*i, context);
    }
}

// Brings record sizes in line with what each item computes for itself, then drops notes without
// heads and shortens hairpins that run past the last measure. If a resize fails, the second pass
// does not run.
void CTrkBar::NormalizeItems()
{
    if (!items.HasBuffer())
        return;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (const int want = i->Ops().ComputeSize (*i); want != i->size && want >= kBarItemHeaderSize)
        {
            // The record may have moved, so the walk continues from the returned address.
            i = items.ResizeItem (i, want - i->size);
            if (i == nullptr)
                return;
        }
    const int barCount = score != nullptr ? score->GetBars().Count() : 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if ((i->type == ItemType::kNote || i->type == ItemType::kRawNote) &&
            static_cast<CRawNote&> (*i).GetHeadCount() == 0)
            i->MarkDeleted();
        else if (i->type == CHairpin::kType && i->size >= (int) sizeof (CHairpin) && barCount > 0)
        {
            auto& h = static_cast<CHairpin&> (*i);
            // Only hairpins with some extent are checked. In a score of 10 measures, one at index
            // 6 with endBar 5 would reach 11, beyond 9, so endBar becomes 3 and endSlot 1023.
            if ((h.endSlot != h.slot || h.endBar > 0) && index + h.endBar > barCount - 1)
            {
                h.endBar = (int16_t) std::max (barCount - index - 1, 0);
                h.endSlot = 1023;
            }
        }
    }
}

void CTrkBar::InvalidateItems()
{
    const CCellItemContext cellItems (*this);
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        i->Ops().Invalidate (*i, cellItems);
}

bool CTrkBar::AddRawNoteFromEvent (const TRecordedNote& event)
{
    const CCellItemContext cellItems (*this);
    auto* bar = GetBar();
    auto* item = NewItem (ItemType::kRawNote, event.clock);
    if (item == nullptr || bar == nullptr)
        return false;
    // Initialising recomputes the size field: keep the size the buffer holds, then make
    // room for the one head.
    const int held = item->size;
    item->InitItem (0, event.clock, bar->ClockToSlot (event.clock, false));
    item->size = (int16_t) held;
    // ComputeSize depends on the head count, so it is set to 1 just for the question and goes back
    // to 0 until the record has room for the head.
    static_cast<CRawNote&> (*item).headCount = 1;
    const int want = item->Ops().ComputeSize (*item);
    static_cast<CRawNote&> (*item).headCount = 0;
    if (want != held)
    {
        item = items.ResizeItem (item, want - held);
        if (item == nullptr)
            return false;
    }
    item->SetVoice (event.voice & 7);
    const auto* track = GetTrack();
    auto& note = static_cast<CRawNote&> (*item);
    note.SetTransient (true);
    note.SetFlag (CRawNote::kWasRecorded, true);
    note.SetIndex (3);
    note.SetNumDots (0);
    note.headCount = 1;
    auto& head = note.Head (0);
    head = TNoteHead{};
    int pitch = event.pitch;
    // The shift is applied before the staff position is computed, so that position matches the
    // pitch stored in the head. Percussion and tablature tracks keep the recorded pitch.
    if (score != nullptr && score->GetTransposed() && track != nullptr && track->trackType != kPercussionTrack &&
        track->trackType != kTablatureTrack)
        pitch += track->transposeSteps;
    head.pitch = (uint8_t) std::clamp (pitch, 0, 127);
    head.onVelocity = event.onVelocity;
    head.offVelocity = event.offVelocity;
    head.SetShowAcc (true);
    // The sounding length is an unsigned 16-bit count of clocks.
    head.clocks = (int16_t) (uint16_t) std::clamp (event.length, 0, 65535);
    const auto* staff = GetStaff();
    // The staff's clef is preferred, then the track's, and 0 serves when neither exists.
    const int clef = staff != nullptr ? staff->GetClef (0) : (track != nullptr ? track->clef : 0);
    head.sPos = (int8_t) PitchToStaffPos (head.pitch, clef, keyInForce);
    note.UpdateStemDirection (3, cellItems);
    return true;
}

// Stores a note or rest whose clock may lie beyond this cell and whose length may cross barlines.
// In measures of 1920, a note at 1440 lasting 960 becomes 480 at clock 1440 and a tied 480 at
// clock 0 of the next measure. Parts stored before a later step returns false stay in their cells.
bool CTrkBar::AddNoteSplitAtBarline (const CBarItem& record)
{
    if ((record.type != ItemType::kNote && record.type != ItemType::kRest) || record.size < (int) sizeof (CRawHead) ||
        record.size > kMaxItemSize)
        return false;
    // The parts are cut from a private copy, so the caller's record is never changed.
    TScratch part (record);
    const bool isNote = record.type == ItemType::kNote;
    // Find the measure the record starts in.
    CTrkBar* cell = this;
    int b = record.clock;
    // Each step takes one measure's length off the clock. Counting a length as at least 1 makes
    // the clock shrink even for an empty measure.
    for (int guard = 0; b >= std::max (cell->GetBarLength(), 1); ++guard)
    {
        if (cell->IsLast() || guard > 100000)
            return false;
        b -= std::max (cell->GetBarLength(), 1);
        cell = cell->Neighbour (1);
        if (cell == nullptr)
            return false;
    }
    int left = std::max ((int) part.Head().GetDuration(), 1);
    bool tiedIn = false;
    for (;;)
    {
        auto* bar = cell->GetBar();
        const int length = std::max (cell->GetBarLength(), 1);
        // b is below the measure's length here, so at least one clock fits and the loop always
        // gets nearer its end.
        const int fits = std::min (left, length - b);
        int index = 0, dots = 0;
        WrittenDuration (fits, index, dots);
        part.Head().SetIndex (index);
        part.Head().SetNumDots (dots);
        part.Item().clock = (int16_t) b;
        part.Item().slot = (int16_t) (bar != nullptr ? bar->ClockToSlot (b, false) : 0);
        const bool more = left > fits;
        // The test comes before AddItem, so the last measure never receives a part that would have
        // to be tied onward.
        if (more && cell->IsLast())
            return false;
        if (isNote)
        {
            auto& n = static_cast<CRawNote&> (part.Item());
            for (int h = 0; h < HeadsOf (n); ++h)
            {
                auto& head = n.Head (h);
                // The head keeps the exact number of clocks, even where the written value was
                // rounded down.
                head.clocks = (int16_t) std::min (fits, 32767);
                head.SetTieOut (more && !head.IsHidden());
                head.SetTieIn (tiedIn && !head.IsHidden());
                // A continued note does not repeat its accidental.
                if (tiedIn)
                    head.SetShowAcc (false);
            }
        }
        auto* stored = cell->AddItem (part.Item());
        if (stored == nullptr)
            return false;
        if (isNote && more)
        {
            // Ties are made from the stored note into a separate array first, because adding them
            // directly would change the buffer that holds the note.
            CItemArray ties;
            CreateTies (static_cast<CRawNote&> (*stored), false, 0, 1, ties, false);
            stored = nullptr; // the ties go into the same buffer
            const int clock = part.Item().clock, slot = part.Item().slot;
            for (int k = 0; k < ties.CountItems(); ++k)
            {
                auto* t = static_cast<CBarItem*> (ties.ItemAt (k));
                if (t == nullptr)
                    break;
                auto& tie = static_cast<CTieType&> (*t);
                tie.clock = (int16_t) clock;
                tie.slot = (int16_t) slot;
                // The tie ends at slot 0 of the next measure, where the following part begins.
                tie.SetEndPos (1, 0);
                tie.SetTransient (record.IsTransient());
                if (cell->AddItem (*t) == nullptr)
                    return false;
            }
        }
        cell->RecalcClocks();
        if (!more)
            return true;
        left -= fits;
        b = 0;
        tiedIn = true;
        cell = cell->Neighbour (1);
        if (cell == nullptr)
            return false;
    }
}

// ---- filling a voice with rests

int CTrkBar::FindRestGaps (TStaffVoice pair, int* starts, int* ends, int maxGaps, int fromClock)
{
    if (!items.HasBuffer() || maxGaps <= 0)
        return 0;
    const auto* bar = GetBar();
    const int length = bar != nullptr && bar->meter.barClocks > 0 ? bar->meter.barClocks : TMeter::kWholeClocks;
    int count = 0;
    int runningEnd = 0;
    const auto addGap = [&] (int a, int b)
    {
        if (count < maxGaps)
        {
            starts[count] = a;
            ends[count] = b;
            ++count;
        }
    };
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if ((i->type != ItemType::kRest && i->type != ItemType::kNote) || !pair.Matches (i->Ops().GetStaffVoice (*i)))
            continue;
        const auto& head = static_cast<const CRawHead&> (*i);
        // Grace notes take no time of their own in the measure, so they neither close a gap nor
        // move the running end.
        if (head.IsGrace())
            continue;
        if (i->type == ItemType::kRest && i->clock >= fromClock)
        {
            // Its room becomes part of a gap.
            i->MarkDeleted();
            // The running end stays where it was, so the next note or the barline closes a gap
            // that includes this rest's room.
            continue;
        }
        if (i->clock > runningEnd)
            addGap (runningEnd, i->clock);
        runningEnd = head.GetEndClock();
    }
    // An empty voice gets no rests; a voice that stops short is filled to the barline.
    if (runningEnd < length && !(count == 0 && runningEnd == 0))
    {
        int start = runningEnd;
        // Rounded tuplet values can end one clock short of a beat or its division: an end at 959
        // leaves 479 and is moved to 960.
        if (const int r = start % 480; r == 119 || r == 239 || r == 479)
            ++start;
        addGap (start, length);
    }
    return count;
}

namespace
{
// The tuplet a gap lies in: the value of the tuplet notes or rests that end at its start
// or begin at its end, and the end of their group (the group's first member plus the
// tuplet's number of members of that value).
struct TTupletTemplate
{
    int top = 0, bottom = 0, index = 0, flags = 0;
    double value = 0.0;
    double groupEnd = -1.0;
};

// Looks first for a tuplet member that ends where the gap starts, and only then for one that
// begins where the gap ends. With triplet members of 160 at clocks 0 and 160 and a gap from 320,
// the group ends at 0 + 3 * 160 = 480, which leaves room for one more rest.
TTupletTemplate FindTupletTemplate (CItemBuffer& items, TStaffVoice pair, int start, int end)
{
    TTupletTemplate t;
    std::vector<const CRawHead*> voice;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && pair.Matches (i->GetStaffVoice()) &&
            !static_cast<const CRawHead&> (*i).IsGrace())
            voice.push_back (static_cast<const CRawHead*> (i));
    const auto fromGroup = [&] (size_t k) {
        const auto& n = *voice[k];
        if (n.tupletTop == 0 || n.tupletBot == 0)
            return false;
        // The group starts at the first of the run of equal tuplet values before it.
        size_t first = k;
        while (first > 0 && voice[first - 1]->tupletTop == n.tupletTop && voice[first - 1]->tupletBot == n.tupletBot &&
               voice[first - 1]->GetIndex() == n.GetIndex())
            --first;
        t.top = n.tupletTop;
        t.bottom = n.tupletBot;
        t.index = n.GetIndex();
        t.flags = n.rhythmFlags & CRawHead::kHasTuplet;
        t.value = n.GetDuration();
        t.groupEnd = voice[first]->clock + t.top * t.value;
        return t.value > 0.0;
    };
    // Tuplet values may be fractional, so an end less than one clock away counts as a match.
    for (size_t k = 0; k < voice.size(); ++k)
        if (std::abs (voice[k]->GetDuration() + voice[k]->clock - start) < 1.0 && fromGroup (k))
            return t;
    for (size_t k = 0; k < voice.size(); ++k)
        if (voice[k]->clock == end && fromGroup (k))
        {
            t.groupEnd = end; // the rests lead up to the group's note
            return t;
        }
    return {};
}
} // namespace

// Fills one gap with transient rests, returning false without a measure or when a rest cannot be
// made. An empty gap is a success.
bool CTrkBar::FillGapWithRests (TStaffVoice pair, int start, int end, bool hideBefore)
{
    auto* bar = GetBar();
    if (bar == nullptr || end <= start)
        return bar != nullptr;
    const auto& meter = bar->meter;
    const int length = meter.barClocks > 0 ? meter.barClocks : TMeter::kWholeClocks;
    const int beatClocks = meter.beatClocks > 0 ? meter.beatClocks : 480;
    const bool compound = (meter.topNum % 3 == 0 && meter.topNum > 3 && meter.botNum >= 8);
    // Compound meters are grouped by three: 6/8 with 240 clocks per beat gives a beat of 720.
    const int beat = compound ? 3 * beatClocks : beatClocks;
    // A negative staff or voice in the pair becomes 0 for the new rests.
    const int staff = std::max (0, pair.staff), voice = std::max (0, pair.voice);
    const int entryClock = NoteEntry().entryClock;
    // One rest of a value (index 0 to 8, dots 0 or 1) at p; false when the buffer refuses it.
    const auto put = [&] (int p, int index, int dots, int clock, const TTupletTemplate* tuplet = nullptr) {
        auto* item = NewItem (ItemType::kRest, clock);
        if (item == nullptr)
            return false;
        // InitItem changes the size field, which must keep matching the room the buffer holds for
        // the record.
        const int held = item->size;
        item->InitItem (voice, clock, bar->ClockToSlot (p, false));
        item->size = (int16_t) held;
        item->SetStaff (staff);
        auto& rest = static_cast<CRawHead&> (*item);
        rest.SetIndex (index);
        rest.SetNumDots (dots);
        rest.SetTransient (true);
        if (tuplet != nullptr)
        {
            rest.tupletTop = (uint8_t) tuplet->top;
            rest.tupletBot = (uint8_t) tuplet->bottom;
            rest.rhythmFlags = (uint8_t) (rest.rhythmFlags | tuplet->flags);
        }
        if (hideBefore && entryClock >= 0 && p < entryClock)
            rest.SetHidden (true);
        OffsetRestForVoices (*item);
        return true;
    };
    // A fully open measure gets a single rest whatever its length: placed in the slot of clock 0,
    // but with its clock in the middle, 960 for a length of 1920.
    if (start == 0 && end == length)
        return put (0, 1, 0, length / 2);
    constexpr int kMaxRests = 64;
    int p = start;
    int made = 0;
    // Inside a tuplet group the rests take the tuplet's value and numbers up to the
    // group's end; the rest of the gap follows the beats.
    const auto tuplet = FindTupletTemplate (items, pair, start, end);
    if (tuplet.top > 0)
    {
        // The position is kept as a fraction and rounded per rest, so errors do not add up: steps
        // of 68.57 from 0 give 0, 69, 137 and 206.
        double at = start;
        const double limit = std::min<double> (tuplet.groupEnd, end);
        while (at + tuplet.value <= limit + 1.0 && made < kMaxRests)
        {
            const int clock = (int) std::lround (at);
            if (!put (clock, tuplet.index, 0, clock, &tuplet))
                return false;
            at += tuplet.value;
            ++made;
        }
        p = (int) std::lround (at);
    }
    // The cap of 64 covers the tuplet rests and these together.
    for (; p < end && made < kMaxRests; ++made)
    {
        const int k = p / beat;
        int w;
        if (p % beat == 0)
        {
            // From an even beat a rest may reach over two beats, from an odd one only to the next,
            // so rests do not hide the middle of a pair. With a beat of 480, a gap from 240 to
            // 1920 is divided at 480 and 960.
            w = (k % 2 == 1 ? k + 1 : k + 2) * beat;
            if (w > end)
                w = (k + 1) * beat;
        }
        else
            w = (k + 1) * beat;
        w = std::min (w, end);
        const int room = w - p;
        int index = 8;
        // Starts at the shortest value and moves to longer ones while they still fit the room.
        while (index > 0 && CRawHead::IndexClocks (index - 1) <= room)
            --index;
        int value = CRawHead::IndexClocks (index);
        int dots = 0;
        if (value > room)
            break; // shorter than the shortest value: nothing fits
        // A dot is used only where it fills the room exactly: 720 becomes a dotted 480. Other
        // remainders are left for the next round.
        if (p + value != w && room == value + value / 2)
            dots = 1, value += value / 2;
        if (!put (p, index, dots, p))
            return false;
        p += value;
    }
    return true;
}

// Fills the open stretches of one voice; rests from fromClock on are replaced, earlier ones stay.
bool CTrkBar::FillWithRests (TStaffVoice pair, int fromClock, bool hideBefore, bool recalc)
{
    // FindRestGaps needs the items in clock order.
    SortItems();
    constexpr int kMaxGaps = 128;
    std::array<int, kMaxGaps> starts{}, ends{};
    // The gaps are copied out before any rest is made, because inserting during the walk would
    // disturb it.
    const int gaps = FindRestGaps (pair, starts.data(), ends.data(), kMaxGaps, fromClock);
    for (int k = 0; k < gaps; ++k)
        if (ends[(size_t) k] - starts[(size_t) k] > 1 && !FillGapWithRests (pair, starts[(size_t) k], ends[(size_t) k], hideBefore))
            return false;
    // The replaced rests were only marked so far; this removes their records.
    Compact();
    SortItems();
    // Without gaps, or when the caller passes recalc as false, clocks and slots stay as they are.
    if (gaps > 0 && recalc)
    {
        RecalcClocks();
        if (Prefs().Space)
            AssignSlots (0, 32767);
    }
    return true;
}
} // namespace kantorel
