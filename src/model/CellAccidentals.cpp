// Clefs, keys and accidentals of a cell: the clef and key in effect at a place, the
// accidentals of every head, and key and clef changes carried across cells.

#include "items/AutoBeam.h"
#include "items/Clef.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kantorel
{
namespace
{
// Works out which clef and key rule at a place in a cell, then spells and places the note heads to
// match. A lookup starts from the clef and key stored for the system, or for the track when there
// is no staff, and replays the clef and key items up to the place asked for. The accidental pass
// builds on that lookup and keeps a memory of what each staff step last carried. Key and clef
// changes walk forward cell by cell, move the heads, run the accidental pass, and refit beams
// last. They also write the new key or clef into the staff record where a system begins, because
// later lookups start there.
constexpr int kMaxStaves = 8;
// Stands for no slot limit. ApplyClefChange negates it for the cells after the first, so that
// every clef there counts as later and no note as earlier.
constexpr int kNoBound = 32767;

// Clef numbers index the clef rows, so one out of range falls back to row 0.
int SafeClef (int clef)
{
    return clef >= 0 && clef < kNumClefs ? clef : 0;
}

int SafeKey (int key)
{
    return key >= 0 && key < kNumKeys ? key : 0;
}

// Callers rely on this test before they cast an item to CRawNote.
bool IsNoteLike (const CBarItem& item)
{
    return item.type == ItemType::kNote || item.type == ItemType::kRawNote;
}

bool IsMidiData (const CBarItem& item)
{
    return item.type >= 170 && item.type <= 175;
}

bool IsPercussionOrTab (const CTrack* track)
{
    return track != nullptr && (track->trackType == 3 || track->trackType == 4);
}

bool IsPercussion (const CTrack* track)
{
    return track != nullptr && track->trackType == 3;
}

// Sub-staff 3 is the first, 5 the staff's last; others are held to 0..2.
int NormalisePart (int part, const CTrack* track)
{
    if (part == 3)
        return 0;
    if (part == 5)
    {
        // Track types 0 to 2 double as the index of the last sub-staff, so part 5 on a type 2
        // track gives 2. Types 3 and 4, or no track, give 0.
        const int type = track != nullptr ? track->trackType : 0;
        return type >= 0 && type < 3 ? type : 0;
    }
    return std::clamp (part, 0, 2);
}

// The staff of a head: the note's staff plus the head's own offset, within the state.
int HeadStaff (const CRawNote& note, const TNoteHead& head)
{
    // The clamp keeps the result usable as an index into the arrays of kMaxStaves entries.
    return std::clamp (note.GetStaff() + head.GetStaff(), 0, kMaxStaves - 1);
}

// The cast is unchecked: the caller must already know that the item is a clef.
int ClefOfItem (const CBarItem& item)
{
    return static_cast<const CClef&> (item).Kind();
}

// The cast is unchecked, so the type test has to come first in every condition that uses this.
bool IsCourtesy (const CBarItem& item)
{
    return static_cast<const CKeySig&> (item).Has (CKeySig::kCourtesy);
}


// Voices holding notes on each sub-staff of a cell.
std::array<int, 3> VoicesPerPart (CItemBuffer& items)
{
    // Each mask has one bit per voice, so several notes of a voice count once: voices 0 and 1 give
    // mask 3 and a count of 2. Eight bits hold voices 0 to 7.
    std::array<uint8_t, 3> masks{};
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        if (IsNoteLike (*it) && it->GetStaff() < 3)
            masks[(size_t) it->GetStaff()] = (uint8_t) (masks[(size_t) it->GetStaff()] | (1u << it->GetVoice()));
    std::array<int, 3> counts{};
    for (size_t i = 0; i < 3; ++i)
        counts[i] = __builtin_popcount (masks[i]);
    return counts;
}

// The beam over a note that moved is fitted again, from the measure that holds it.
void MarkBeamOf (CTrkBar& cell, const CRawNote& note)
{
    // This sets no more than a flag; the fitting waits for RefitChangedBeams at the end of the
    // cell, when the heads have their final places.
    if (note.HasBeam())
        if (auto* beam = cell.FindBeam (note))
            beam->SetChanged (true);
}

// Lays out again the notes whose changed flag is set.

void RelayoutChangedNotes (CItemBuffer& items)
{
    // Raw notes are passed by even when their changed flag is set.
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        if (it->type == ItemType::kNote && it->IsChanged())
            static_cast<CNote*> (it)->AfterPaste (true);
}

// The accidental that a head's pitch calls for against the natural pitch of its
// position (difference d) when the key alters the degree by m.
int AccidentalForDifference (int d, int m, int current)
{
    // m is an accidental code, not a number of semitones: 1 acts as a sharp and 2 as a flat. On a
    // degree the key flattens (m = 2), d = 1 gives a natural, d = 2 a sharp and d = 3 a double
    // sharp. Where the pitch comes back to the plain letter, an accidental the head already has is
    // kept and a natural is given only if it has none. Differences beyond three semitones give no
    // accidental.
    switch (d)
    {
        case 0:
            return m;
        case 1:
            return m == 1 ? kAccDoubleSharp : m == 0 ? kAccSharp : (current == kAccNone ? kAccNatural : current);
        case 2:
            return m == 2 ? kAccSharp : kAccDoubleSharp;
        case 3:
            return kAccDoubleSharp;
        case -1:
            return m == 2 ? kAccDoubleFlat : m == 0 ? kAccFlat : (current == kAccNone ? kAccNatural : current);
        case -2:
            return m == 1 ? kAccFlat : kAccDoubleFlat;
        case -3:
            return kAccDoubleFlat;
        default:
            return kAccNone;
    }
}

// What one staff step has carried so far in the measure. Until seen is set, the key signature
// decides what the next head is compared with.
struct TStepState
{
    bool seen = false;
    bool shown = false;
    int accidental = 0;
};
} // namespace

// Starts from the values at the head of the system and lets each later clef of the sub-staff and
// each key signature overwrite them, up to and including slotBound. Courtesy signatures are
// ignored. The bound is a slot, not a clock, and it applies to this cell; earlier cells are read
// to their end.
int CTrkBar::GetClefKeyAtClock (int slotBound, int part, int& clef, int& key, CKeySig** keySig)
{
    CTrack* t = GetTrack();
    const int p = NormalisePart (part, t);
    const CStaff* staff = GetStaff();
    CLine* line = GetLine();
    if (staff != nullptr)
    {
        clef = SafeClef (staff->GetClef (p));
        key = SafeKey (staff->GetKey());
    }
    else
    {
        clef = SafeClef (t != nullptr ? t->clef : 0);
        key = SafeKey (t != nullptr ? t->key : 0);
    }
    // Stays null when no key signature item was met, meaning that the key came from the staff or
    // track record.
    if (keySig != nullptr)
        *keySig = nullptr;

    // The walk starts at the line's first bar because the staff record holds the state there. The
    // clamp guarantees that at least this cell is visited; without a line or track it is the sole
    // one.
    const int first = line != nullptr && t != nullptr ? std::clamp ((int) line->firstBar, 0, (int) index) : (int) index;
    for (int b = first; b <= index; ++b)
    {
        CTrkBar* cell = b == index ? this : (t != nullptr ? t->GetTrkBar (b) : nullptr);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        const int bound = b == index ? slotBound : kNoBound;
        auto& items = cell->Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        {
            const bool isKey = it->type == CKeySig::kType && ! IsCourtesy (*it);
            const bool isClef = it->type == CClef::kType && it->GetStaff() == p;
            if (! isKey && ! isClef)
                continue;
            // Leaving at the first clef or key past the bound relies on the buffer being in slot
            // order.
            if (it->GetSlot() > bound)
                return it->GetSlot();
            if (isKey)
            {
                key = static_cast<CKeySig*> (it)->Key();
                if (keySig != nullptr)
                    *keySig = static_cast<CKeySig*> (it);
            }
            else
                clef = ClefOfItem (*it);
        }
    }
    return index;
}

// Compares each head's pitch with what its position means under the current clef and key, then
// decides which sign it carries and whether that sign is drawn. Pitches and positions are left as
// they are; the positions must be final before the call.
void CTrkBar::RecalcAccidentals()
{
    if (! items.HasBuffer())
        return;
    const CTrack* t = GetTrack();
    const bool percOrTab = IsPercussionOrTab (t);

    // The staves whose notes are walked, each with the clefs and key signatures merged in.
    uint8_t stavesUsed = 0;
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        if (IsNoteLike (*it))
            stavesUsed = (uint8_t) (stavesUsed | (1u << it->GetStaff()));

    // Clef and key of every staff at the start of the cell; staves past the third take
    // the first one's.
    std::array<int, kMaxStaves> startClefs{}, startKeys{};
    // Bound 0 takes in a clef or key at slot 0. A cell without notes needs no lookup.
    for (int s = 0; s < kMaxStaves && stavesUsed != 0; ++s)
    {
        if (s <= 2)
            GetClefKeyAtClock (0, s, startClefs[(size_t) s], startKeys[(size_t) s]);
        else
        {
            startClefs[(size_t) s] = startClefs[0];
            startKeys[(size_t) s] = startKeys[0];
        }
    }
    for (int j = 0; j < kMaxStaves; ++j)
    {
        if ((stavesUsed & (1u << j)) == 0)
            continue;
        struct TEntry
        {
            CBarItem* item;
            int clock;
            bool first; // clefs and key signatures stand before notes of their clock
        };
        std::vector<TEntry> list;
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        {
            if (IsNoteLike (*it) && it->GetStaff() == j)
                list.push_back ({it, it->GetClock(), false});
            else if (it->type == CClef::kType || (it->type == CKeySig::kType && ! IsCourtesy (*it)))
                list.push_back ({it, it->GetClock(), true});
        }
        // A clef and a note on the same clock must be met clef first, or the note would be read in
        // the old clef. The stable sort keeps buffer order among equals, so the later of two clefs
        // on a clock wins.
        std::stable_sort (list.begin(), list.end(), [] (const TEntry& a, const TEntry& b)
                          { return a.clock != b.clock ? a.clock < b.clock : (a.first && ! b.first); });

        // Clefs, keys and memory start afresh for each home staff, so signs met in one pass do not
        // carry into the next.
        std::array<int, kMaxStaves> clefs = startClefs, keys = startKeys;
        std::array<std::array<TStepState, 256>, kMaxStaves> state{};

        for (const auto& e : list)
        {
            CBarItem* it = e.item;
            if (it->type == CClef::kType)
            {
                clefs[(size_t) std::clamp (it->GetStaff(), 0, kMaxStaves - 1)] = ClefOfItem (*it);
                continue;
            }
            if (it->type == CKeySig::kType)
            {
                // A key signature holds for every staff, whereas a clef changes its own staff
                // alone.
                keys.fill (static_cast<CKeySig*> (it)->Key());
                continue;
            }
            auto& note = *static_cast<CRawNote*> (it);
            for (int h = 0; h < note.GetHeadCount(); ++h)
            {
                TNoteHead& head = note.Head (h);
                const int s = HeadStaff (note, head);
                const int clef = clefs[(size_t) s];
                const int key = keys[(size_t) s];
                // Taking off middleC makes the step independent of the clef, so the same written
                // note shares one memory entry across a clef change. Octaves stay apart: a sharp
                // on one F does not cover the F above.
                const int step = head.sPos - GetClefRow (clef).middleC - GetKeyRow (key).tonicLetter + 56;
                int m = 0;
                // This is the pitch with the key's alteration already in it, and the call also
                // fills m. In a key that sharpens F, an F position yields F sharp, so a sounding F
                // gives a difference of -1.
                const int natural = StaffPosToPitch (head.sPos, clef, key, m);
                const int before = head.GetAccidental();
                const bool shownBefore = head.ShowAcc();
                // A quarter-tone or triple sign stays while the pitch carries its semitones.
                int extra = head.GetExtraAccidental();
                if (extra != kExtNone)
                {
                    const int letterPitch = natural - AccidentalToAlter (m);
                    // Folds the distance from the bare letter into -6 to 5, so octaves drop out: 3
                    // stays 3, and 11 becomes (11 + 18) % 12 - 6 = -1.
                    const int carried = (((int) head.pitch - letterPitch) % 12 + 18) % 12 - 6;
                    if (percOrTab || carried != GetExtraAccidentalRow (extra).semitones)
                    {
                        head.SetExtraAccidental (kExtNone);
                        note.SetChanged (true);
                        extra = kExtNone;
                    }
                }
                int d = AccidentalForDifference ((int) head.pitch - natural, m, before);
                auto& st = state[(size_t) s][(size_t) (step & 255)];
                const bool tiedIn = head.TieIn();

                bool show = ! percOrTab;
                // The first head on a step is measured against the key. In a key without
                // alterations, F sharp differs from 0 and is shown; a second F sharp matches the
                // memory and is not.
                if (! st.seen)
                {
                    st.accidental = m;
                    if (! tiedIn)
                        st.shown = true;
                }
                if (extra != kExtNone)
                {
                    // No key implies it: shown unless the same sign stands earlier in the measure.
                    show = head.LockAcc() || (st.accidental != 8 + extra && ! tiedIn);
                    if (d == kAccNone)
                        d = kAccNatural;
                }
                else if (head.LockAcc())
                {
                    // A locked accidental is drawn even if the memory makes it redundant, and a
                    // head without one gets a natural so that there is a sign to draw.
                    show = ! percOrTab;
                    if (d == kAccNone)
                        d = kAccNatural;
                }
                else if (d != st.accidental && ! (d == kAccNone && st.accidental == kAccNatural))
                {
                    show = ! percOrTab && ! tiedIn;
                    if (d == kAccNone)
                        d = kAccNatural;
                }
                else
                    show = false;

                // Flagging only real differences spares the other notes a new layout.
                if (d != before || show != shownBefore)
                    note.SetChanged (true);
                head.SetAccidental (d);
                head.SetShowAcc (show);
                // A head tied in at the start of the measure does not count as a statement of its
                // sign. If F sharp is tied over the barline, the next untied F sharp is again
                // compared with the key and gets its sharp.
                if (! (tiedIn && note.GetClock() == 0))
                    st.seen = true;
                if (show && d != kAccNone)
                    st.shown = true;
                // Extra signs are remembered as 8 plus their code, the same form the comparison
                // above uses; the two must stay in step.
                st.accidental = extra != kExtNone ? 8 + extra : d;
            }
        }
    }
    RelayoutChangedNotes (items);
}

// Replaces the key signature at the target clock and, unless it is a courtesy one, respells the
// notes up to lastBar. Percussion and tab tracks report success with nothing changed. False means
// that the buffer or the new item could not be made.
bool CTrkBar::SetKeySignature (int firstSlot, int lastBar, int key, int extra, bool beforeBar, int cancelType,
                               bool warning, bool courtesy, int colour)
{
    CTrack* t = GetTrack();
    if (IsPercussionOrTab (t))
        return true;
    if (! items.HasBuffer() && ! items.MakeEmpty())
        return false;
    key = CKeySig::ClampKey (key);
    int clef = 0, oldKey = 0;
    // The old key must be read before the new item goes in, since afterwards the lookup could
    // return the new key.
    GetClefKeyAtClock (firstSlot, 0, clef, oldKey);
    const int clock = std::max (0, SlotToClock ({ 0, 0 }, 0));

    // Old signatures on this clock go before the new one is made, otherwise the loop would delete
    // that too. The key of a replaced signature becomes the old key, because the notes after it
    // were spelled in it.
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        if (it->type == CKeySig::kType && it->GetClock() == clock)
        {
            it->MarkDeleted();
            if (! courtesy)
                oldKey = static_cast<CKeySig*> (it)->Key();
        }

    auto* made = static_cast<CKeySig*> (NewItem (CKeySig::kType, clock));
    if (made == nullptr)
        return false;
    made->InitKeySig (key, clock, 0);
    made->SetVoice (0);
    made->concertKey = (uint8_t) key;
    // Keeps just the minor bit left by InitKeySig, so the three flags below start from a known
    // state.
    const uint8_t top = (uint8_t) (made->flags & CKeySig::kMinor);
    made->flags = top;
    made->SetFlag (CKeySig::kBeforeBar, beforeBar);
    made->SetFlag (CKeySig::kWarning, warning);
    made->SetFlag (CKeySig::kCourtesy, courtesy);
    made->SetCancelType (cancelType & 3);
    made->SetColour (colour);
    int shown = key;
    if (score != nullptr && score->GetTransposed() && t != nullptr)
    {
        // Brings negative and large steps into 0 to 11 for the table: -2 becomes 10 and 14 becomes
        // 2. The concert key stays in concertKey; key receives the shown one.
        const int semis = ((t->transposeSteps % 12) + 12) % 12;
        shown = CKeySig::ClampKey (GetKeyRow (key).transpose[(size_t) semis]);
    }
    made->key = (uint8_t) shown;

    // A courtesy signature announces a key without putting it into effect, so no note is
    // respelled.
    if (courtesy)
        return true;
    // The new item must already be in the buffer, as the accidental pass in here looks it up.
    RespellForKey (lastBar, key, oldKey, extra);
    // The track's key is the starting value when there is no staff, so a change at the very
    // beginning has to reach it.
    if (index == 0 && clock == 0 && t != nullptr)
        t->key = (int8_t) key;
    return true;
}

// Moves heads from the old key's spelling to the new one's, cell by cell, and returns the index of
// the last cell handled. Its own cell is handled even if lastBar lies before it; the walk ends
// early at a cell without a buffer.
int CTrkBar::RespellForKey (int lastBar, int newKey, int oldKey, int extra)
{
    CTrack* t = GetTrack();
    if (IsPercussion (t))
        return index;
    newKey = SafeKey (newKey);
    oldKey = SafeKey (oldKey);
    std::array<int, kMaxStaves> clefs{};
    int unusedKey = 0;
    for (int s = 0; s < 3; ++s)
        GetClefKeyAtClock (0, s, clefs[(size_t) s], unusedKey);
    for (int s = 3; s < kMaxStaves; ++s)
        clefs[(size_t) s] = clefs[0];

    int last = index;
    const int count = t != nullptr ? t->GetTrkBarCount() : index + 1;
    const int end = std::min (lastBar, count - 1);
    for (int b = index; b <= std::max ((int) index, end); ++b)
    {
        CTrkBar* cell = b == index ? this : (t != nullptr ? t->GetTrkBar (b) : nullptr);
        if (cell == nullptr || ! cell->HasBuffer())
            break;
        last = b;
        // Has to precede the accidental pass below, whose lookup starts from this staff record.
        if (cell->IsFirstInSystem())
            if (CStaff* staff = cell->GetStaff())
                staff->SetKey (newKey);
        auto& buf = cell->Items();
        const auto voices = VoicesPerPart (buf);
        const CCellItemContext itemContext (*cell);

        for (auto* it = buf.FirstLive(); it != nullptr; it = buf.NextLive (it))
        {
            // These must not reach the item hook at the end of the loop.
            if (IsMidiData (*it))
                continue;
            if (it->type == CClef::kType)
            {
                clefs[(size_t) std::clamp (it->GetStaff(), 0, kMaxStaves - 1)] = ClefOfItem (*it);
                continue;
            }
            if (it->type == CKeySig::kType)
            {
                // A later signature inside the range is removed, and its key becomes the old key
                // from there on. With C to D over bars 0 to 3 and a G signature in bar 2, bars 0
                // and 1 are respelled from C, bars 2 and 3 from G. The signature in the starting
                // cell is the new one and stays.
                if (! IsCourtesy (*it) && b != index)
                {
                    it->MarkDeleted();
                    oldKey = static_cast<CKeySig*> (it)->Key();
                    if (CTrkBar* before = cell->Neighbour (-1))
                        if (CBar* bar = before->GetBar(); bar != nullptr && bar->GetRightType() == 1)
                            bar->SetRightType (0);
                }
                continue;
            }
            if (IsNoteLike (*it))
            {
                auto& note = *static_cast<CRawNote*> (it);
                for (int h = 0; h < note.GetHeadCount(); ++h)
                {
                    TNoteHead& head = note.Head (h);
                    int sPos = head.sPos, acc = head.GetAccidental();
                    // Position and accidental are both changed in place. head.pitch is not written
                    // here, and the accidental pass later settles the sign from it.
                    TransposeHeadToKey (sPos, acc, clefs[(size_t) HeadStaff (note, head)], oldKey, newKey, 0);
                    if (sPos != head.sPos)
                        note.SetChanged (true);
                    head.sPos = (int8_t) std::clamp (sPos, -128, 127);
                    head.SetAccidental (acc);
                    // Unlocking lets the accidental pass judge under the new key whether the sign
                    // is still needed.
                    if (it->type == ItemType::kNote)
                        head.SetLockAcc (false);
                }
                // With several voices on the sub-staff the stems keep their directions, which tell
                // the voices apart.
                if (it->type == ItemType::kNote && note.GetStaff() < 3 && voices[(size_t) note.GetStaff()] <= 1)
                    note.UpdateStemDirection (3, itemContext);
                if (note.IsChanged())
                    MarkBeamOf (*cell, note);
                continue;
            }
            ItemOps (it->type).OnClefChange (*it, oldKey, newKey, extra);
        }
        // Signs depend on the new positions, and beams on the laid out notes, hence this order.
        cell->RecalcAccidentals();
        RelayoutChangedNotes (buf);
        cell->RefitChangedBeams (3);
    }
    return last;
}

// Moves the heads on one sub-staff after a clef change so that they keep their pitch. The new clef
// must already be in the buffer, since the lookup finds it there; previousClef is the one it
// replaced. The walk runs to the next clef of the sub-staff or the first cell without a buffer.
void CTrkBar::ApplyClefChange (int slotBound, int part, int previousClef)
{
    CTrack* t = GetTrack();
    if (IsPercussion (t))
        return;
    const int p = NormalisePart (part, t);
    int clef = 0, key = 0;
    GetClefKeyAtClock (slotBound, p, clef, key);
    // The distance from a head to middle C must stay the same. If middleC goes from 0 to 12, a
    // head at 3 has to move to 15.
    const int shift = GetClefRow (clef).middleC - GetClefRow (SafeClef (previousClef)).middleC;
    // Positions, as they were before the shift, at which a head has already been moved.
    std::array<bool, 256> marked{};
    int current = clef;

    const int count = t != nullptr ? t->GetTrkBarCount() : index + 1;
    bool stop = false;
    for (int b = index; b < count && ! stop; ++b)
    {
        CTrkBar* cell = b == index ? this : (t != nullptr ? t->GetTrkBar (b) : nullptr);
        if (cell == nullptr || ! cell->HasBuffer())
            break;
        const CCellItemContext itemContext (*cell);
        std::vector<CBarItem*> sorted;
        cell->GetSortedItems (sorted);
        const int bound = b == index ? slotBound : -kNoBound;
        for (CBarItem* it : sorted)
        {
            // The rest of this cell is left alone, but the steps after the item loop still run for
            // the notes already moved.
            if (it->type == CClef::kType && it->GetStaff() == p && it->GetSlot() > bound)
            {
                current = ClefOfItem (*it);
                stop = true;
                break;
            }
            if (it->type == CKeySig::kType)
                static_cast<CKeySig*> (it)->clef = (uint8_t) current;
            if (! IsNoteLike (*it) || it->GetSlot() < bound)
                continue;
            auto& note = *static_cast<CRawNote*> (it);
            bool passOver = false;
            for (int h = 0; h < note.GetHeadCount() && ! passOver; ++h)
            {
                const auto& head = note.Head (h);
                // A head tied in from a position not yet moved belongs to a note before the
                // change. It stays put, and the whole note with it, so both ends of the tie keep
                // one height.
                if (HeadStaff (note, head) == p && ! marked[(size_t) (head.sPos & 255)] && head.TieIn())
                    passOver = true;
            }
            if (passOver)
                continue;
            for (int h = 0; h < note.GetHeadCount(); ++h)
            {
                const auto& head = note.Head (h);
                if (HeadStaff (note, head) != p)
                    continue;
                // Mark before moving: later tied heads still have their old position, and it is
                // the old position they are looked up by.
                marked[(size_t) (head.sPos & 255)] = true;
                note.MoveHeadSPos (h, shift);
            }
            note.SetChanged (true);
            MarkBeamOf (*cell, note);
            const int v = std::clamp (note.GetVoice(), 0, 7);
            // The stem is chosen anew only where the track's setting for this voice is 0.
            if (it->type == ItemType::kNote && t != nullptr && t->stemDirection[v] == 0)
                note.UpdateStemDirection (3, itemContext);
        }
        RelayoutChangedNotes (cell->Items());
        cell->RecalcAccidentals();
        cell->RefitChangedBeams (1);
        // A system that starts in the next cell takes its clef from its staff record, so the clef
        // in force at the end of this cell is carried over, including one that stopped the walk.
        if (CTrkBar* next = cell->Neighbour (1); next != nullptr && next->IsFirstInSystem() && p <= 2)
            if (CStaff* staff = next->GetStaff())
                staff->SetClefAt (p, current);
    }
}
} // namespace kantorel
