// Entering notes and rests into a cell: the clock of the clicked slot, a head joined to a
// chord or a new note or rest, the notes it covers turned into rests, the tuplet of a
// tuplet entry, rests filling the voice's gaps, and beams, stems and rests of the other
// voice kept in order.

#include "items/AutoBeam.h"
#include "items/BeatChart.h"
#include "items/ItemOps.h"
#include "items/NoteMark.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "items/Tuplet.h"
#include "model/NoteEntry.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "model/CellItemContext.h"

#include <array>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// One state shared by the cells. An entry reads its dots, tuplet ratio and voice options from here
// and also writes to it: a half-given ratio is cleared, the entry clock is noted, and a pending
// accidental is used up.
NoteEntryState noteEntryState;

// Track types that enter notes their own way: a drum track finds pitch and head through its drum
// map, a tablature track through string and fret.
constexpr int kDrumTrack = 3, kTabTrack = 4;

// Bounds the stored head count by the item's size, so head loops do not run past the item's bytes.
int HeadsOf (const CRawNote& n)
{
    return std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
}
// The item types that make room when a note is placed in their voice. An item of another type
// keeps its clock.
bool IsShifted (int t)
{
    return t == ItemType::kNote || t == ItemType::kRest || t == ItemType::kRawNote || t == ItemType::kBeam ||
           t == ItemType::kHairpin || t == 21 || t == ItemType::kLyric || t == 27 || t == ItemType::kTie ||
           t == ItemType::kTuplet;
}
// Stands in with 1920 clocks when the measure gives no positive length, so that callers can scale
// and clamp against it.
int BarLength (const CTrkBar& cell)
{
    const int l = cell.GetBarLength();
    return l > 0 ? l : 1920;
}
} // namespace

NoteEntryState& NoteEntry()
{
    return noteEntryState;
}

// Each dot adds half of the value added before, rounded down, and then the ratio fits n notes into
// the time of m. A base of 480 with two dots gives 480 + 240 + 120 = 840; a plain 480 in 3:2 gives
// 2 * 480 / 3 = 320. The result may have a fraction, as in 7:4, so callers round or cut it.
double EntryDuration (int index, bool rest, int dots, int n, int m)
{
    // Rests wrap their index over the nine values; notes hold theirs to them.
    const int i = rest ? ((index % 9) + 9) % 9 : std::clamp (index, 0, 8);
    double d = CRawHead::IndexClocks (i);
    double add = d;
    for (int k = 0; k < std::clamp (dots, 0, 3); ++k)
    {
        add = std::floor (add / 2);
        d += add;
    }
    // A ratio needs both numbers; with either at 0 the duration stays plain.
    if (n > 0 && m > 0)
        d = m * d / n;
    return d;
}

// Without a beat chart the slots spread evenly, 1024 to the measure: slot 512 in a measure of 1920
// is clock 960. A cell without a measure answers 0.
int CTrkBar::EntryClockOfSlot (int slot)
{
    auto* bar = GetBar();
    if (bar == nullptr)
        return 0;
    auto* chart = static_cast<CBeatChart*> (bar->GetBeatChart());
    if (chart == nullptr)
        return std::clamp (slot * BarLength (*this) / 1024, 0, BarLength (*this));
    return chart->SlotToClock (slot, BarLength (*this), true);
}

// Creates the tuplet item, then stamps its ratio on the notes and rests of its voice between the
// two slots, both included, and hands them to the tuplet to work out its shape. Returns null when
// no item could be made.
CBarItem* CTrkBar::AddTuplet (const TTupletParams& params)
{
    const CCellItemContext cellItems (*this);
    auto* made = static_cast<CTuplet*> (NewItem (ItemType::kTuplet, params.clock));
    if (made == nullptr)
        return nullptr;
    made->InitItem (params.voice, params.clock, params.startSlot);
    made->size = (int16_t) CTuplet::kSize;
    made->endSlot = (int16_t) params.endSlot;
    // The tuplet ends in its own measure.
    made->endBar = 0;
    made->SetStaff (params.staff);
    made->SetStartStaff (params.staff);
    made->SetEndStaff (params.staff);
    made->tupletTop = (uint8_t) params.top;
    made->tupletBot = (uint8_t) params.bottom;
    made->Set (CTuplet::kHasBracket, true);
    const TStaffVoice own{params.staff, params.voice};
    std::vector<const CRawHead*> notes;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && own.Matches (i->GetStaffVoice()) &&
            i->slot >= params.startSlot && i->slot <= params.endSlot)
        {
            auto& n = static_cast<CRawHead&> (*i);
            n.SetRhythm (CRawHead::kHasTuplet, true);
            n.tupletTop = (uint8_t) params.top;
            n.tupletBot = (uint8_t) params.bottom;
            // These are pointers into the item buffer. They hold because nothing is inserted or
            // resized between here and UpdateNotes.
            notes.push_back (&n);
        }
    made->UpdateNotes (NoteEntry().tupletMode, notes.data(), (int) notes.size(), cellItems);
    return made;
}

// Makes room for n more heads behind the present ones and fills them from heads, or with zeros
// when heads is null. Growing the item can move it, so callers must go on with the returned
// pointer. An item that is not a note, or an n below 1, comes back unchanged; null means no room,
// and the note keeps its heads.
CBarItem* CTrkBar::AddHeadSlots (CBarItem* item, const TNoteHead* heads, int n)
{
    if (item == nullptr || (item->type != ItemType::kNote && item->type != ItemType::kRawNote) || n <= 0)
        return item;
    auto* note = static_cast<CRawNote*> (item);
    const int have = note->GetHeadCount();
    // The count is kept in one byte, hence the second limit of 255.
    if (have + n > CRawNote::MaxHeads (kMaxItemSize) || have + n > 255)
        return nullptr; // the chord is at its head limit
    // Both are read before the item grows, while they still describe the old layout.
    const int marksAt = note->MarksOffset();
    const int marks = note->MarksLength();
    const int grow = n * (int) sizeof (TNoteHead);
    note = static_cast<CRawNote*> (items.ResizeItem (note, grow));
    if (note == nullptr)
        return nullptr;
    auto* bytes = note->Bytes();
    // The marks move behind the new heads.
    std::memmove (bytes + marksAt + grow, bytes + marksAt, (size_t) marks);
    for (int k = 0; k < n; ++k)
        if (heads != nullptr)
            std::memcpy (bytes + marksAt + k * (int) sizeof (TNoteHead), &heads[k], sizeof (TNoteHead));
        else
            std::memset (bytes + marksAt + k * (int) sizeof (TNoteHead), 0, sizeof (TNoteHead));
    // Raised last, once marks and new heads are in place.
    note->headCount = (uint8_t) (have + n);
    return note;
}

// Turns notes of the first note's staff and voice into rests, each built in the bytes of the note
// it replaces, so the walk can go on from the same item. Returns the first rest made in buffer
// order, or null when there was none.
CBarItem* CTrkBar::NotesToRests (CBarItem& first, double span)
{
    const TStaffVoice pair = first.GetStaffVoice();
    const int limit = (int) (first.clock + span);
    const int firstClock = first.clock;
    CBarItem* result = nullptr;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        if (i->type != ItemType::kNote || !pair.Matches (i->GetStaffVoice()) || i->clock < firstClock)
            continue;
        auto& note = static_cast<CRawNote&> (*i);
        if (i->clock != firstClock && note.GetEndClock() >= limit)
            continue;
        // Grace notes before the note stand at its clock and take no time: they stay.
        if (i != &first && note.IsGrace())
            continue;
        // The note's ties and glissandi go with it; its beam and tuplet are rebuilt.
        for (int h = 0; h < HeadsOf (note); ++h)
            if (note.Head (h).TieOut())
                RemoveTieOut (note, h);
        // Beam and tuplet are looked up while the item is still a note that belongs to them.
        if (note.HasBeam())
            if (auto* beam = FindBeam (note))
                beam->SetChanged (true);
        if (auto* tuplet = FindTuplet (note))
            tuplet->SetChanged (true);
        const int staff = HeadsOf (note) > 0 ? note.Head (0).GetStaff() : note.GetStaff();
        // The rest's marks follow its fixed part, where the note keeps its heads: only the
        // marks a rest carries are kept, moved there. Its line flags take the note's slur
        // and bend ends (the note's stem and flag bytes lie where they stood).
        std::array<TNoteMark, CRawHead::kMaxMarks> kept {};
        // The marks are copied out first, since building the rest overwrites the bytes they lie
        // in. Deleted marks, and kinds a rest does not carry, are dropped.
        int keptCount = 0;
        for (int m = 0; m < note.GetMarkCount() && keptCount < (int) kept.size(); ++m)
            if (const auto* mark = note.GetMark (m); mark != nullptr && ! mark->IsDeleted() && IsRestMark (mark->kind))
                std::memcpy (&kept[(size_t) keptCount++], mark, (size_t) mark->GetLength());
        // Gathered from the note before its flags are gone; they go onto the rest below.
        uint8_t lines = 0;
        if (note.IsSlurStart())
            lines |= CRest::kSlurOut;
        if (note.IsSlurEnd())
            lines |= CRest::kSlurIn;
        if (note.HasLine (CRawNote::kStartBend))
            lines |= CRest::kBendOut;
        if (note.HasLine (CRawNote::kEndBend))
            lines |= CRest::kBendIn;
        // The size of the note is the room the rest has, also for the marks appended to it.
        const int room = i->size;
        ConstructItemByType (ItemType::kRest, i, room);
        auto& rest = static_cast<CRest&> (*i);
        rest.lineFlags = lines;
        // The count starts from zero, so that it covers just the marks appended next.
        rest.SetMarkCount (0);
        for (int m = 0; m < keptCount; ++m)
            rest.AppendMark (kept[(size_t) m], room);
        rest.SetStaff (staff);
        rest.SetSPos (0);
        rest.SetTransient (true);
        if (result == nullptr)
            result = i;
    }
    return result;
}

// Settles the clock of the new item, clears or moves what is in its way, then creates and fills
// it. The existing item is the note or rest it replaces, null for a free place. Returns null
// without a measure or track, or when the item buffer gives no room. Beams, filling rests and
// slots are left to EnterEntry.
CBarItem* CTrkBar::PlaceNewNote (CBarItem* existing, TScorePos& pos, bool select, bool rest)
{
    const CCellItemContext cellItems (*this);
    auto& entry = NoteEntry();
    const auto* bar = GetBar();
    auto* track = GetTrack();
    if (bar == nullptr || track == nullptr)
        return nullptr;
    const int length = BarLength (*this);
    const double D = EntryDuration (pos.durationIndex, rest, entry.dots, entry.tupletTop, entry.tupletBottom);
    const TStaffVoice pair{std::max (pos.staffVoice.staff, 0), pos.voice};
    // Tells whether later items of the voice move to the right. It is turned off when the new item
    // takes over time that a note or rest already held.
    bool shift = existing == nullptr || entry.nextFreeVoice;
    double clock = pos.clock;
    int tupletTop = pos.tupletTop, tupletBottom = pos.tupletBottom;
    if (existing != nullptr && existing->type == ItemType::kNote)
    {
        // The new note starts where the old one did, not at the clicked clock.
        clock = existing->clock;
        NotesToRests (*existing, D);
        shift = false;
        existing = nullptr;
    }
    if (existing != nullptr && existing->type == ItemType::kRest)
    {
        clock = existing->clock;
        // A rest inside a tuplet passes its ratio on, unless the position brings one of its own.
        if (tupletTop == 0)
        {
            tupletTop = static_cast<CRawHead&> (*existing).tupletTop;
            tupletBottom = static_cast<CRawHead&> (*existing).tupletBot;
        }
        existing->MarkDeleted();
        shift = false;
    }
    else if (existing == nullptr && pos.item == nullptr)
    {
        // Adds up the voice's durations in buffer order, grace notes left out. After the loop
        // noteEnd is the sum up to and including the last note; rests behind it do not count.
        int total = 0, noteEnd = 0;
        bool any = false;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && pair.Matches (i->GetStaffVoice()) &&
                !static_cast<CRawHead&> (*i).IsGrace())
            {
                any = true;
                total += (int) static_cast<CRawHead&> (*i).GetDuration();
                if (i->type == ItemType::kNote)
                    noteEnd = total;
            }
        // True when the entry no longer fits between the last note and the barline. An empty voice
        // gets here only if the entry is longer than the measure, and then takes the clock of its
        // slot.
        if (noteEnd > length - D)
        {
            if (!any && !pos.grace)
                clock = EntryClockOfSlot (pos.slot);
        }
        else if (any)
        {
            if (Prefs().Rests && clock + D > length && noteEnd <= clock)
            {
                // An entry behind the last note that would cross the barline is pulled back to end
                // on it: 960 clocks placed at 1440 in a measure of 1920 start at 960.
                clock = std::max (length - D, 0.0);
                // A tuplet has to begin on a beat. For a triplet note of 320 clocks the line above
                // gives 1600, and with beats of 480 this takes off 160, leaving 1440.
                if (entry.tupletTop > 0)
                    clock -= std::fmod (clock, (double) std::max (1, (int) GetBeatLength()));
            }
        }
        else
        {
            // In an empty voice there is nothing to move. Duration indexes 0 and 1 start at the
            // beginning of the measure, and index 2 is pulled back if it would cross the barline.
            shift = false;
            if (pos.durationIndex <= 1)
                clock = 0;
            else if (pos.durationIndex == 2 && clock + D > length)
                clock = length - D;
        }
    }
    // Later items of the voice make room.
    if (!pos.grace)
    {
        const int base = CRawHead::IndexClocks (std::clamp (pos.durationIndex, 0, 8));
        // The first note of a tuplet makes room for the whole group: a base of 480 in 3:2 moves
        // later items by 960, not by the 320 of a single note.
        const int by = entry.tupletBottom > 0 ? base * entry.tupletBottom : (int) D;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (!IsShifted (i->type) || !pair.Matches (i->GetStaffVoice()))
                continue;
            // A rest that starts earlier but reaches past the clock is in the way too.
            const bool after = i->clock >= clock ||
                               (i->type == ItemType::kRest && static_cast<CRawHead&> (*i).GetEndClock() > clock);
            if (!after)
                continue;
            // With this preference the rests in the way are deleted instead of moved, and
            // EnterEntry later fills the gaps again.
            if (Prefs().Rests && i->type == ItemType::kRest)
            {
                i->MarkDeleted();
                continue;
            }
            // The clock is a 16-bit field, so the sum stops at 32767. A rest that merely reaches
            // into the new item's time keeps its clock.
            if (shift && i->clock >= clock)
                i->clock = (int16_t) std::min (i->clock + by, 32767);
        }
    }
    // Tuplet durations can leave a fraction in the clock, so it is rounded to the nearest whole
    // one.
    const int at = (int) std::lround (clock);
    auto* item = NewItem (rest ? ItemType::kRest : ItemType::kNote, at);
    if (item == nullptr)
        return nullptr;
    // The size NewItem gave is remembered and put back after InitItem, because the test further
    // down compares it with the size one head needs.
    const int held = item->size;
    item->InitItem (pos.voice, at, bar != nullptr ? const_cast<CBar*> (bar)->ClockToSlot (at, false) : 0);
    item->size = (int16_t) held;
    item->SetStaff (pair.staff);
    auto* head = static_cast<CRawHead*> (item);
    // Follows EntryDuration: rests wrap their index over the nine values, notes are held to them.
    head->SetIndex (std::clamp (rest ? ((pos.durationIndex % 9) + 9) % 9 : pos.durationIndex, 0, 8));
    head->SetNumDots (std::clamp (entry.dots, 0, 3));
    head->tupletTop = (uint8_t) std::clamp (tupletTop, 0, 255);
    head->tupletBot = (uint8_t) std::clamp (tupletBottom, 0, 255);
    head->SetTransient (true);
    if (select)
        head->SetSelected (true);
    if (rest)
    {
        // Rests on a tablature track are kept for the timing but not drawn.
        if (track->trackType == kTabTrack)
            head->SetHidden (true);
        return item;
    }
    // One head.
    static_cast<CRawNote&> (*item).headCount = 1;
    // The count is set to 1 just long enough to ask for the size a one-head note needs, and goes
    // back to 0 until the item has those bytes.
    const int want = item->Ops().ComputeSize (*item);
    static_cast<CRawNote&> (*item).headCount = 0;
    if (want > held)
    {
        // Resizing can move the item, so the note reference below is taken from the new pointer.
        item = items.ResizeItem (item, want - held);
        if (item == nullptr)
            return nullptr;
    }
    auto& note = static_cast<CRawNote&> (*item);
    note.headCount = 1;
    note.Head (0) = TNoteHead{};
    // The head stands on the note's own staff (its staff field counts from the note's).
    note.Head (0).SetStaff (0);
    // Cut to whole clocks and held to the 16-bit field.
    note.Head (0).clocks = (int16_t) std::min<int> ((int) D, 32767);
    note.Head (0).SetShowAcc (true);
    if (track->trackType == kTabTrack)
        note.SetFlag (CRawNote::kIsTablature, true);
    if (track->trackType != kDrumTrack)
    {
        TNoteEntry e;
        e.staffPos = pos.staffPos;
        e.part = pair.staff;
        // A pitch of 0 or less is passed on as -1, meaning that the position gives none.
        e.pitch = pos.pitch > 0 ? pos.pitch : -1;
        e.accidental = pos.accidental;
        e.clef = pos.entryClef;
        e.key = pos.entryKey;
        note.SetHeadPitch (0, e, cellItems);
    }
    else
    {
        // On a drum track the staff position decides the pitch for the voice, and the pitch
        // decides the head's shape.
        const int pitch = track->StaffPosToPitch (pos.staffPos, pos.voice, pos.entryClef, pos.entryKey);
        note.Head (0).pitch = (uint8_t) pitch;
        note.Head (0).sPos = (int8_t) pos.staffPos;
        note.Head (0).SetHeadType (track->GetHeadType (pitch, pos.voice, 0));
    }
    if (entry.pendingAccidental >= 0)
    {
        note.SetHeadAccidental (0, entry.pendingAccidental, false, pos.entryClef, pos.entryKey);
        // A pending accidental serves one entry and is then cleared.
        entry.pendingAccidental = -1;
        // The later notes of the measure follow the accidental.
        RefreshNotesFromSlot ({note.GetStaff(), -1}, note.slot);
    }
    // Choice 1 forces the stem up and 2 forces it down; with another value the direction is worked
    // out from the note.
    if (pos.stemChoice == 1 || pos.stemChoice == 2)
        note.SetStemUp (pos.stemChoice == 1);
    else
        note.UpdateStemDirection (3, cellItems);
    if (track->trackType == kTabTrack)
    {
        // The fret is stored as a head type counted from 32, so fret 3 is 35 and the limit of 57
        // allows frets up to 25. The pitch is that of the string raised by the fret, kept within 0
        // to 127.
        note.Head (0).SetHeadType (std::clamp (32 + pos.fret, 32, 57));
        note.Head (0).pitch = (uint8_t) std::clamp (track->GetStringPitch (pos.string) + pos.fret, 0, 127);
    }
    if (pos.grace)
    {
        note.SetRhythm (CRawHead::kIsGrace, true);
        note.SetScale (std::clamp (entry.graceSize, 25, 100));
        // This overrides the stem chosen above: grace notes in voices 0 to 3 point up, those in
        // higher voices down.
        note.SetStemUp (pos.voice < 4);
        // A grace note does not go below duration index 2; entries with index 0 or 1 are raised to
        // it.
        if (note.GetIndex() < 2)
            note.SetIndex (2);
        // A grace note sounds just before its clock: its whole length and one clock more.
        note.Head (0).offsetTime = (int16_t) std::max (-(note.Head (0).clocks + 1), -32768);
    }
    if (auto* tuplet = FindTuplet (note))
        tuplet->SetChanged (true);
    return &note;
}

// Adds the entry as one more head of the found note, then brings stem, accidentals, ties and
// tuplet up to date. Returns null when the chord can take no more heads.
CBarItem* CTrkBar::AddChordHead (CBarItem& found, TScorePos& pos, bool select)
{
    const CCellItemContext cellItems (*this);
    // The note may have moved in the buffer, so found must not be used after this line.
    auto* item = AddHeadSlots (&found, nullptr, 1);
    if (item == nullptr)
        return nullptr;
    auto& note = static_cast<CRawNote&> (*item);
    // New heads go behind the old ones, so this one is the last.
    const int h = note.GetHeadCount() - 1;
    auto& head = note.Head (h);
    // A head entered on another staff row than the chord's is a cross-staff head.
    head.SetStaff (std::max (pos.staffVoice.staff, 0) - note.GetStaff());
    // The new head lasts as long as the chord's first head, whatever duration was chosen for the
    // entry.
    head.clocks = note.Head (0).clocks;
    if (select)
        head.SetSelected (true), note.SetSelected (true);
    const auto* track = GetTrack();
    if (track != nullptr && track->trackType == kTabTrack)
    {
        head.SetHeadType (std::clamp (32 + pos.fret, 32, 57));
        head.pitch = (uint8_t) std::clamp (track->GetStringPitch (pos.string) + pos.fret, 0, 127);
        head.sPos = (int8_t) pos.staffPos;
    }
    else
    {
        TNoteEntry e;
        e.staffPos = pos.staffPos;
        // The head's staff field counts from the note's, so the sum gives back the staff that was
        // clicked.
        e.part = note.GetStaff() + head.GetStaff();
        e.pitch = pos.pitch > 0 ? pos.pitch : -1;
        e.accidental = pos.accidental;
        e.clef = pos.entryClef;
        e.key = pos.entryKey;
        note.SetHeadPitch (h, e, cellItems);
    }
    auto& entry = NoteEntry();
    if (entry.pendingAccidental >= 0)
    {
        note.SetHeadAccidental (h, entry.pendingAccidental, false, pos.entryClef, pos.entryKey);
        entry.pendingAccidental = -1;
        RefreshNotesFromSlot ({note.GetStaff(), -1}, note.slot);
    }
    if (pos.stemChoice == 1 || pos.stemChoice == 2)
        note.SetStemUp (pos.stemChoice == 1);
    else
        note.UpdateStemDirection (3, cellItems);
    // The position takes on the chord's place, since EnterEntry goes on to look for tuplet notes
    // by this clock.
    pos.slot = note.slot;
    pos.clock = note.clock;
    note.SetTransient (true);
    // Accidentals are settled before the chord's ties are laid out again.
    RecalcAccidentals();
    LayoutTies (note, false);
    if (auto* tuplet = FindTuplet (note))
        tuplet->SetChanged (true);
    return &note;
}

// Creates the tuplet over the item at the entry's clock that carries the ratio's n, provided the
// clock is one where such a group can begin. True also means that there was nothing to create;
// false comes from an incomplete ratio or from AddTuplet making no item.
bool CTrkBar::MakeEntryTuplet (TScorePos& pos, CBarItem* existingTuplet, int n, int m)
{
    const TStaffVoice pair{std::max (pos.staffVoice.staff, 0), pos.voice};
    CRawHead* first = nullptr;
    for (auto* i = items.FirstLive(); i != nullptr && first == nullptr; i = items.NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && pair.Matches (i->GetStaffVoice()) &&
            i->clock == pos.clock && static_cast<CRawHead&> (*i).tupletTop == n)
            first = static_cast<CRawHead*> (i);
    if (n <= 0 || m <= 0)
        return false;
    const int base = first != nullptr ? CRawHead::IndexClocks (first->GetIndex()) : 0;
    // The time the whole group takes: 2 * 480 = 960 for a triplet of 480s.
    const int unit = m * base;
    // A group may begin at a multiple of its time or of half of it. For the triplet of 960 clocks
    // 0 and 480 qualify, while its second and third notes at 320 and 640 do not, so entering them
    // starts no second tuplet.
    const bool onGrid = first != nullptr && unit > 0 && (first->clock % unit == 0 || first->clock % std::max (unit / 2, 1) == 0);
    if (first == nullptr || !onGrid)
    {
        // A given tuplet is stretched to cover n times the first note's duration, though not past
        // the measure's end.
        if (existingTuplet != nullptr && !Prefs().Rests && first != nullptr)
        {
            auto& t = static_cast<CTuplet&> (*existingTuplet);
            if (auto* bar = GetBar())
                t.endSlot = (int16_t) bar->ClockToSlot (std::min<int> (first->clock + (int) first->GetDuration() * n, BarLength (*this)), false);
        }
        return true;
    }
    if (existingTuplet != nullptr)
        return true;
    // The notes already have their tuplet length: 320 * 3 = 960.
    const int span = (int) first->GetDuration() * n;
    const int end = first->clock + span;
    int lastSlot = first->slot;
    int count = 0;
    // Finds the last slot among the voice's items that end within the group, and counts them.
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && pair.Matches (i->GetStaffVoice()) &&
            i->clock >= first->clock && static_cast<CRawHead&> (*i).GetEndClock() <= end)
            lastSlot = std::max<int> (lastSlot, i->slot), ++count;
    if (count == 0)
        return true;
    TTupletParams params;
    params.top = n;
    params.bottom = m;
    params.voice = pair.voice;
    params.staff = pair.staff;
    params.clock = first->clock;
    params.startSlot = first->slot;
    // When the first note stands alone, the end slot comes from the clock where the group will
    // end; otherwise it is the slot of the last item found.
    params.endSlot = count == 1 && GetBar() != nullptr ? GetBar()->ClockToSlot (std::min (end, BarLength (*this)), false) : lastSlot;
    return AddTuplet (params) != nullptr;
}

// Runs a whole entry. It settles clef, key and voice, looks for a note or rest at the click, and
// joins a chord or places a new item. After that come filling rests and the tuplet, then clocks,
// accidentals, slots and beams. This order matters: the later steps read the items and clocks the
// earlier ones leave. False means the entry did not complete.
bool CTrkBar::EnterEntry (TScorePos& pos, bool select, bool rest)
{
    const CCellItemContext cellItems (*this);
    if (score == nullptr)
        return false;
    auto& entry = NoteEntry();
    auto* track = GetTrack();
    if (track == nullptr)
        return false;
    if (entry.tupletTop < 0 || entry.tupletBottom < 0 || (entry.tupletTop == 0) != (entry.tupletBottom == 0))
        entry.tupletTop = entry.tupletBottom = 0; // a ratio without both numbers is none
    // Kept to undo changes to the position on failure, and to give back the voice after a voice
    // toggle.
    const auto saved = pos;
    entry.entryClock = pos.clock;
    int c = track->clef, k = track->key;
    GetClefKeyAtClock (pos.slot, std::max (pos.staffVoice.staff, 0), c, k);
    // The entry's clef and key travel in the position, where PlaceNewNote and AddChordHead read
    // them for pitch and accidentals.
    pos.entryClef = c;
    pos.entryKey = k;
    // Voice 0 becomes 1, and another voice becomes 0, for this entry.
    if (entry.voiceToggle)
        pos.voice = pos.voice == 0 ? 1 : 0;
    // The first drum map entry at the clicked staff position decides the stem. If the position
    // stands for all voices, it decides the voice as well, and the document's current voice
    // follows.
    if (!rest && track->trackType == kDrumTrack)
        for (int i = 0; i < 16; ++i)
            if (track->drumMap[i].staffPos == pos.staffPos)
            {
                if (pos.allVoices)
                    pos.voice = track->drumMap[i].voice;
                pos.allVoices = false;
                pos.stemChoice = track->GetVoiceStemDirection (pos.voice);
                score->GetCurrentPos().voice = pos.voice;
                break;
            }
    // The voice is held twice in the position: items are created with one copy and matched with
    // the other, so they must agree.
    pos.staffVoice.voice = pos.voice;
    const TStaffVoice pair{std::max (pos.staffVoice.staff, 0), pos.voice};
    const double D = EntryDuration (pos.durationIndex, rest, entry.dots, entry.tupletTop, entry.tupletBottom);

    // The note or rest under the click.
    CBarItem* found = nullptr;
    // The item under the click counts only if it is still in this cell's buffer and belongs to the
    // entry's staff and voice. Otherwise the search takes a note or rest near the slot, within 16.
    if (pos.item != nullptr && items.Contains (pos.item) && IsNoteOrRest (pos.item->type) &&
        pair.Matches (pos.item->GetStaffVoice()))
        found = pos.item;
    else
        found = FindNoteNearSlot (pair, pos.slot, 16, false);
    // Grace notes and full notes do not join or replace each other.
    if (found != nullptr && static_cast<CRawHead&> (*found).IsGrace() != pos.grace)
        found = nullptr;
    CBarItem* made = nullptr;
    if (found != nullptr)
    {
        pos.clock = found->clock;
        pos.slot = found->slot;
        auto& head = static_cast<CRawHead&> (*found);
        if (!rest && found->type == ItemType::kNote)
        {
            // A chord has one duration, so a tuplet entry cannot join a plain note nor a plain
            // entry a tuplet note. The entry is refused with a sound and the position is put back.
            if ((head.tupletTop != 0) != (entry.tupletTop != 0))
            {
                PlayAlertSound();
                pos = saved;
                return false;
            }
            // With this preference on, a head joins only a chord of its own duration index; an
            // entry of another value falls through and replaces the note.
            if (!Prefs().ChordEntryMatchDuration || head.GetIndex() == pos.durationIndex)
            {
                made = AddChordHead (*found, pos, select);
                if (made == nullptr)
                {
                    pos = saved;
                    return false;
                }
            }
        }
    }
    if (made == nullptr && !rest && found == nullptr)
    {
        // Next free voice: an occupied position tries the voices in turn.
        bool tried[8]{};
        // A voice is occupied when one of its notes, on whatever staff of the cell, sounds at the
        // clock. The lowest voice not yet tried comes next; once the eight are used up, the last
        // one tried is kept.
        for (int round = 0; round < 8 && entry.nextFreeVoice; ++round)
        {
            tried[pos.voice & 7] = true;
            bool occupied = false;
            for (auto* i = items.FirstLive(); i != nullptr && !occupied; i = items.NextLive (i))
                if (i->type == ItemType::kNote && (i->GetVoice() & 7) == pos.voice &&
                    static_cast<CRawHead&> (*i).IsGrace() == pos.grace && i->clock <= pos.clock &&
                    pos.clock < static_cast<CRawHead&> (*i).GetEndClock())
                    occupied = true;
            if (!occupied)
                break;
            int next = -1;
            for (int v = 0; v < 8 && next < 0; ++v)
                if (!tried[v])
                    next = v;
            if (next < 0)
                break;
            pos.voice = next;
            pos.staffVoice.voice = next;
        }
    }
    // A head added to the found note may have moved it in the buffer: read the note made.
    const CBarItem* beamSource = made != nullptr ? made : found;
    // Read here because a rest entered on the note deletes it further down.
    const bool wasBeamed = beamSource != nullptr && beamSource->type == ItemType::kNote
                           && static_cast<const CRawHead&> (*beamSource).HasBeam();
    if (made == nullptr)
    {
        CBarItem* existing = found;
        if (rest && found != nullptr && found->type == ItemType::kNote)
        {
            // A rest on a note takes the note's place and tuplet.
            if (pos.tupletTop == 0)
            {
                pos.tupletTop = static_cast<CRawHead&> (*found).tupletTop;
                pos.tupletBottom = static_cast<CRawHead&> (*found).tupletBot;
            }
            pos.clock = found->clock;
            found->MarkDeleted();
            existing = nullptr;
            // Setting the item tells PlaceNewNote that the place is settled. With null there, it
            // would work out a new clock from the voice's contents.
            pos.item = found;
        }
        made = PlaceNewNote (existing, pos, select, rest);
        if (made == nullptr)
        {
            pos = saved;
            return false;
        }
    }
    // Staff, voice and clock are copied out, since filling with rests below can move the items in
    // the buffer.
    const TStaffVoice madePair = made->GetStaffVoice();
    const int madeClock = made->clock;
    auto& madeHead = static_cast<CRawHead&> (*made);
    // Indexes from 4 on are the values short enough to carry a beam; a longer value entered into a
    // beamed chord removes the beam.
    const bool shortValue = madeHead.GetIndex() >= 4;
    if (!rest)
    {
        if (auto* beam = madeHead.HasBeam() ? FindBeam (*made) : nullptr)
        {
            if (shortValue)
                beam->SetChanged (true);
            else
                beam->MarkDeleted();
        }
    }
    if (auto* tuplet = FindTuplet (*made))
    {
        const auto& t = static_cast<CTuplet&> (*tuplet);
        if (Prefs().Beam && shortValue && GetBar() != nullptr && madeHead.GetEndClock() > GetBar()->ClockToSlot (t.endSlot, false))
            tuplet->MarkDeleted();
        else
            tuplet->SetChanged (true);
    }
    const auto* bar = GetBar();
    // A pickup measure is not filled with rests, since it may be shorter than its meter.
    const bool pickup = bar != nullptr && bar->GetFlag (CBar::kPickup);
    if (Prefs().Rests && !pickup && track->trackType != kTabTrack && !FillWithRests (madePair, 32767, true, false))
        return false;
    if (entry.tupletTop > 0 && !MakeEntryTuplet (pos, nullptr, entry.tupletTop, entry.tupletBottom))
    {
        pos.voice = saved.voice;
        pos.staffVoice = saved.staffVoice;
        return false;
    }
    RecalcClocks();
    if (!rest)
        RecalcAccidentals();
    // Slots are assigned from the clocks, so this follows RecalcClocks.
    if (Prefs().Space)
        AssignSlots (0, 32767);
    // Beaming also runs with the preference off when the note entered was part of a beam, which
    // then has to be built again.
    if (!rest && (Prefs().Beam || wasBeamed) && bar != nullptr)
    {
        int unit = bar->meter.beatClocks > 0 ? bar->meter.beatClocks : 480;
        BeginAutoBeam (items, bar->meter, true, 0, pos.grace ? 1 : 0, cellItems);
        // Beaming starts at the beginning of the beat that holds the new note: clock 1200 with
        // beats of 480 gives 1200 - 240 = 960.
        AutoBeam (madePair, madeClock - madeClock % std::max (unit, 1), 32767);
        UpdateChangedItems (0);
        if (!wasBeamed)
            SetStemDirections (madePair.staff, false);
    }
    else
    {
        UpdateChangedItems (0);
        SetStemDirections (madePair.staff, false);
    }
    if (entry.voiceToggle)
    {
        pos.voice = saved.voice;
        pos.staffVoice = saved.staffVoice;
    }
    if (Prefs().AdvanceCursor && bar != nullptr)
    {
        // The cursor moves to the end of the new item, but not past the measure.
        pos.clock = std::min (madeClock + (int) D, BarLength (*this));
        pos.slot = const_cast<CBar*> (bar)->ClockToSlot (pos.clock, false);
    }
    // The pointer may no longer be good after the edits above, so the next entry must search by
    // slot.
    pos.item = nullptr;
    return true;
}

bool CTrkBar::EnterNote (TScorePos& pos, bool select)
{
    return EnterEntry (pos, select, false);
}

bool CTrkBar::EnterRest (TScorePos& pos, bool select)
{
    return EnterEntry (pos, select, true);
}
} // namespace kantorel

namespace kantorel
{
// Stores a copy of a note in this cell. It joins a chord that fits; otherwise it becomes a note of
// its own in the given voice, or, when voice is negative, in a voice picked by the walk below.
// Length is its full time in clocks and may run past the measure. Returns the stored item, or null
// when the source is unusable or there is no room.
CBarItem* CTrkBar::MergeNote (const CBarItem& source, int length, int voice)
{
    const CCellItemContext cellItems (*this);
    // The size is checked because it sets how many bytes are copied into the fixed buffer below.
    if (source.type != ItemType::kNote || source.size < CRawNote::kFixedPart || source.size > kMaxItemSize)
        return nullptr;
    const auto* track = GetTrack();
    if (track == nullptr)
        return nullptr;
    int c = track->clef, k = track->key;
    GetClefKeyAtClock (source.slot, std::max (source.GetStaff(), 0), c, k);
    // The work is done on a local copy, so the source is unchanged and its heads stay put when the
    // cell's buffer grows.
    alignas (8) uint8_t bytes[kMaxItemSize];
    std::memcpy (bytes, &source, (size_t) source.size);
    auto& note = *reinterpret_cast<CRawNote*> (bytes);
    const int heads = HeadsOf (note);
    for (int h = 0; h < heads; ++h)
    {
        auto& head = note.Head (h);
        // The staff positions are worked out afresh from the pitches, as the source may have stood
        // under another clef, key or kind of track.
        head.sPos = (int8_t) (track->trackType == kDrumTrack ? track->PitchToStaffPos (head.pitch, note.GetVoice(), c, k)
                                                              : kantorel::PitchToStaffPos (head.pitch, c, k));
        head.SetAccidental (0);
    }
    // Which voice takes the note, or which chord it joins.
    const int clock = note.clock;
    bool occupied[8]{};
    int restVoice = -1;
    CBarItem* chord = nullptr;
    // Counted from the start of the cell being walked, and lowered by a measure's length at each
    // step to the next.
    int end = clock + length;
    CTrkBar* cell = this;
    for (bool first = true; cell != nullptr && end > 0 && restVoice < 0 && chord == nullptr; first = false)
    {
        if (cell->HasBuffer())
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (!IsNoteOrRest (i->type) && i->type != ItemType::kRawNote)
                    continue;
                if (voice >= 0 && i->GetVoice() != voice)
                    continue;
                const auto& h = static_cast<const CRawHead&> (*i);
                const int from = i->clock;
                const int to = h.GetEndClock();
                if (i->type == ItemType::kRest)
                {
                    // A rest that covers the whole time within this cell offers its voice, and the
                    // search ends.
                    if (first && from <= clock && to >= end)
                    {
                        restVoice = i->GetVoice();
                        break;
                    }
                    continue;
                }
                const bool covers = first && from <= clock && clock < to;
                if (covers || (from < end && to >= end))
                {
                    occupied[i->GetVoice() & 7] = true;
                    // The note joins a chord that starts with it and lasts at least as long, or
                    // one with the same alter id when that id is not 0.
                    if (first && i->type == ItemType::kNote &&
                        ((from == clock && to >= end) || (note.GetAlterId() != 0 && i->GetAlterId() == note.GetAlterId())))
                    {
                        chord = i;
                        break;
                    }
                }
            }
        if (cell->IsLast())
            break;
        end -= std::max (cell->GetBarLength(), 1);
        cell = cell->Neighbour (1);
    }
    const double holder = chord != nullptr ? static_cast<CRawHead&> (*chord).GetDuration() : note.GetDuration();
    // If the note lasts longer than the item that will hold it, its heads are marked as tied
    // onwards: a length of 2400 held by 1920 clocks leaves 480 to follow.
    if (length > holder)
        for (int h = 0; h < heads; ++h)
            note.Head (h).SetTieOut (true);
    CBarItem* stored = nullptr;
    if (chord != nullptr)
    {
        stored = AddHeadSlots (chord, note.Heads(), heads);
        if (stored != nullptr)
            static_cast<CRawNote&> (*stored).UpdateStemDirection (3, cellItems);
    }
    else
    {
        int v = voice;
        if (v < 0)
            v = restVoice;
        // With neither a given voice nor a rest's, the first unoccupied one of voices 0 to 6 is
        // taken; if those are full it becomes voice 0.
        for (int w = 0; v < 0 && w < 7; ++w)
            if (!occupied[w])
                v = w;
        note.SetVoice (std::max (v, 0));
        // The beam the source belonged to does not come along with the copy.
        note.SetHasBeam (false);
        // The size is settled before the insertion, because it decides both the room asked for and
        // the bytes copied.
        note.size = (int16_t) note.Ops().ComputeSize (note);
        stored = items.InsertAtClock (clock, note.size);
        if (stored != nullptr)
        {
            std::memcpy (stored, &note, (size_t) note.size);
            static_cast<CRawNote&> (*stored).UpdateStemDirection (3, cellItems);
        }
    }
    if (stored != nullptr)
        stored->Ops().Invalidate (*stored, cellItems);
    return stored;
}
} // namespace kantorel
