/*
 * Tests what a cell does with notes and rests that are entered, merged in or turned into rests:
 * the clock they land on, the voice or chord that takes them, and the rests that fill the gaps.
 * Most tests build a clicked position with At, pass it to EnterNote or EnterRest and read the cell
 * back with Of. The result depends on the preferences and the note entry state as well as on the
 * position, so a test sets those before it enters anything. The position is also an output: with
 * the cursor set to advance, its clock moves on past the new note. A duration index halves the
 * value at each step, 1 being the whole note and 3 the quarter of 480 clocks.
 */
#include "FakePlaybackLink.h"
#include "NoteFixture.h"

#include "items/Tuplet.h"
#include "model/NoteEntry.h"
#include "settings/AppearancePrefs.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellNoteEntry : public ModelTest
{
protected:
    CScore s;
    CScriptedPrompt prompt;

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (1, 3, 4, 4);
        Model().shownScore = &s;
        SetPrompt (&prompt);
        // The preferences are not members of the fixture, so they are set here for each test. With
        // Rests off a voice may keep gaps.
        Prefs().Rests = false;
        Prefs().Beam = false;
        Prefs().AdvanceCursor = false;
        Prefs().ChordEntryMatchDuration = false;
    }
    CTrkBar& Cell (int b = 0) { return *s.GetTrkBar (0, b); }
    // Staff position 0 is the staff's middle line, and steps count upwards from there.
    TScorePos At (int clock, int index, int staffPos = 0, int voice = 0)
    {
        TScorePos p;
        p.track = 0;
        p.bar = 0;
        p.clock = clock;
        // Slot and clock have to name the same spot, so the slot is worked out from the clock by
        // the measure itself.
        p.slot = s.GetBars()[0].ClockToSlot (clock, false);
        p.durationIndex = index;
        p.staffPos = staffPos;
        p.voice = voice;
        // The voice is held twice in the position and both must agree. A test for another staff
        // changes staffVoice.staff.
        p.staffVoice = {0, voice};
        p.allVoices = false;
        return p;
    }
    // (clock, duration index) of the live notes or rests of a voice.
    std::vector<std::pair<int, int>> Of (int code, int voice = 0)
    {
        std::vector<std::pair<int, int>> out;
        // Codes 144 and 128 are notes and rests; both have a CRawHead part, which the cast relies
        // on.
        for (auto* i : LiveOf (Cell(), code))
            if (i->GetVoice() == voice)
                out.push_back ({i->clock, static_cast<CRawHead*> (i)->GetIndex()});
        return out;
    }
};

TEST_F (CellNoteEntry, EnteredDurations)
{
    struct Case
    {
        // The undotted value is 3840 halved index times: 480 for 3, 15 for 8.
        int index;
        // Decides what an index out of range does. For rests it wraps by nine: 17 and -1 both give
        // 8, and 9 gives 0. A plain C++ remainder of -1 would stay -1. For notes it stops at the
        // shortest value, so 12 counts as 8.
        bool rest;
        // Dots end at three: nine of them give 480 + 240 + 120 + 60 = 900. A tuplet of n in the
        // time of m scales by m / n, so an eighth at 3:2 lasts 240 * 2 / 3 = 160. With a zero in
        // the ratio the value stays as it is.
        int dots, n, m;
        double clocks;
    } cases[] = {
        {3, false, 0, 0, 0, 480},  {3, false, 1, 0, 0, 720},   {3, false, 2, 0, 0, 840}, {4, false, 0, 3, 2, 160},
        {2, false, 0, 0, 0, 960},  {0, true, 0, 0, 0, 3840},   {8, true, 0, 0, 0, 15},   {17, true, 0, 0, 0, 15},
        {9, true, 0, 0, 0, 3840},  {-1, true, 0, 0, 0, 15},    {12, false, 0, 0, 0, 15}, {3, false, 9, 0, 0, 900},
        {3, false, 0, 0, 2, 480},
    };
    for (const auto& c : cases)
        EXPECT_EQ (EntryDuration (c.index, c.rest, c.dots, c.n, c.m), c.clocks) << c.index << " " << c.rest;
}

// Without rests filling a voice its notes follow one another from the measure's start;
// with them a note keeps the clicked clock.
TEST_F (CellNoteEntry, ValuesInAnEmptyVoice)
{
    auto early = At (480, 3, 0, 3);
    ASSERT_TRUE (Cell().EnterNote (early, false));
    EXPECT_EQ (Of (144, 3), (std::vector<std::pair<int, int>>{{0, 3}}));
    Prefs().Rests = true;
    // Index 1 lasts 1920 clocks, the full measure, so clock 0 is the one start where it fits,
    // whatever the click says.
    auto whole = At (960, 1);
    ASSERT_TRUE (Cell().EnterNote (whole, false));
    EXPECT_EQ (Of (144), (std::vector<std::pair<int, int>>{{0, 1}}));

    auto quarter = At (480, 3, 0, 1);
    // The second argument asks for the new note to be selected, which is checked below.
    ASSERT_TRUE (Cell().EnterNote (quarter, true));
    EXPECT_EQ (Of (144, 1), (std::vector<std::pair<int, int>>{{480, 3}}));
    const auto notes = LiveOf (Cell(), 144);
    for (auto* n : notes)
        if (n->GetVoice() == 1)
        {
            EXPECT_TRUE (n->IsSelected());
            EXPECT_EQ (static_cast<CRawNote*> (n)->Head (0).sPos, 0);
            EXPECT_EQ (static_cast<CRawNote*> (n)->Head (0).pitch, 71); // the treble clef's middle line
        }
    // A half note that would pass the barline goes where it fits.
    auto half = At (1440, 2, 0, 2);
    // 1440 + 960 = 2400 would pass 1920, so the note moves back to 1920 - 960 = 960.
    ASSERT_TRUE (Cell().EnterNote (half, false));
    EXPECT_EQ (Of (144, 2), (std::vector<std::pair<int, int>>{{960, 2}}));
}

TEST_F (CellNoteEntry, GapsAreFilledWithRests)
{
    Prefs().Rests = true;
    auto q = At (480, 3);
    ASSERT_TRUE (Cell().EnterNote (q, false));
    EXPECT_EQ (Of (144), (std::vector<std::pair<int, int>>{{480, 3}}));
    // The 480 clocks before the note become one quarter rest.
    EXPECT_EQ (Of (128).front(), (std::pair<int, int>{0, 3}));
    // A note entered on a rest takes its place.
    auto onRest = At (0, 3, 2);
    // Names the item under the click, here the rest at clock 0.
    onRest.item = LiveOf (Cell(), 128)[0];
    ASSERT_TRUE (Cell().EnterNote (onRest, false));
    EXPECT_EQ (Of (144), (std::vector<std::pair<int, int>>{{0, 3}, {480, 3}}));
    EXPECT_EQ (Of (128).front().first, 960);
    EXPECT_EQ (Cell().CheckRhythm(), 0);
}

TEST_F (CellNoteEntry, AHeadJoinsTheChordUnderTheClick)
{
    auto a = At (0, 3, 0);
    ASSERT_TRUE (Cell().EnterNote (a, false));
    // Same clock, voice and duration as the first note, so this click adds a head instead of a
    // second note.
    auto b = At (0, 3, 4);
    ASSERT_TRUE (Cell().EnterNote (b, true));
    const auto notes = LiveOf (Cell(), 144);
    ASSERT_EQ (notes.size(), 1u);
    auto& chord = static_cast<CRawNote&> (*notes[0]);
    ASSERT_EQ (chord.GetHeadCount(), 2);
    EXPECT_EQ (chord.Head (1).sPos, 4);
    EXPECT_TRUE (chord.Head (1).IsSelected());
    // The record has grown by a head, and its stored size must match what its contents now need.
    EXPECT_EQ (chord.size, chord.Ops().ComputeSize (chord));
}

TEST_F (CellNoteEntry, ATupletStateThatDiffersEntersNothing)
{
    TNoteOf tupletNote (144, 0, 4, 67, -1);
    tupletNote.Note().tupletTop = 3;
    tupletNote.Note().tupletBot = 2;
    Cell().Items().InsertItemSorted (*tupletNote.Bar());
    // A plain eighth at the clock of a 3:2 eighth. One chord cannot hold both lengths, so the
    // entry is refused with an alert and the chord keeps its single head.
    auto p = At (0, 4, 3);
    EXPECT_FALSE (Cell().EnterNote (p, false));
    EXPECT_EQ (prompt.alerts, 1);
    EXPECT_EQ (static_cast<CRawNote*> (LiveOf (Cell(), 144)[0])->GetHeadCount(), 1);
    EXPECT_EQ (LiveOf (Cell(), 144).size(), 1u);
}

TEST_F (CellNoteEntry, NextFreeVoiceAndAdvance)
{
    NoteEntry().nextFreeVoice = true;
    Prefs().AdvanceCursor = true;
    Prefs().Rests = true;
    Prefs().ChordEntryMatchDuration = true;
    auto a = At (0, 2, 0);
    ASSERT_TRUE (Cell().EnterNote (a, false));
    // The position moves on by the length entered: 0 + 960.
    EXPECT_EQ (a.clock, 960);
    // Voice 0 is taken by the half note until 960, so a click at 480 goes to voice 1 and keeps its
    // clock. The position then moves to 480 + 480 = 960.
    auto b = At (480, 3, 2);
    ASSERT_TRUE (Cell().EnterNote (b, false));
    EXPECT_EQ (Of (144, 1), (std::vector<std::pair<int, int>>{{480, 3}}));
    EXPECT_EQ (b.clock, 960);
}

TEST_F (CellNoteEntry, TupletEntryMakesItsTuplet)
{
    // The ratio is given both in the entry state and in the position. One entered note is enough
    // to create the tuplet item, and the note carries the ratio too.
    NoteEntry().tupletTop = 3;
    NoteEntry().tupletBottom = 2;
    auto p = At (0, 4);
    p.tupletTop = 3;
    p.tupletBottom = 2;
    ASSERT_TRUE (Cell().EnterNote (p, false));
    const auto tuplets = LiveOf (Cell(), ItemType::kTuplet);
    ASSERT_EQ (tuplets.size(), 1u);
    EXPECT_EQ (static_cast<CTuplet*> (tuplets[0])->tupletTop, 3);
    EXPECT_EQ (static_cast<CRawHead*> (LiveOf (Cell(), 144)[0])->tupletTop, 3);

    // A ratio with a zero number is no tuplet.
    NoteEntry().tupletTop = 0;
    NoteEntry().tupletBottom = 2;
    Prefs().Rests = true;
    auto q = At (960, 3, 0, 1);
    ASSERT_TRUE (Cell().EnterNote (q, false));
    // The quarter goes in as a plain note, and the tuplet count below stays at 1.
    EXPECT_EQ (Of (144, 1), (std::vector<std::pair<int, int>>{{960, 3}}));
    EXPECT_EQ (LiveOf (Cell(), ItemType::kTuplet).size(), 1u);
}

TEST_F (CellNoteEntry, ChordAtItsHeadLimitRefusesAHead)
{
    TNoteOf n (144, 0, 3);
    auto* stored = static_cast<CRawNote*> (Cell().Items().InsertItemSorted (*n.Bar()));
    int added = 0;
    // Adds heads until the cell refuses one with null. The count of 1000 just ends the loop should
    // no limit apply, which the assertion after it would report.
    while (stored != nullptr && added < 1000)
    {
        auto* grown = Cell().AddHeadSlots (stored, nullptr, 1);
        if (grown == nullptr)
            break;
        // Go on with the returned pointer: the chord may have been moved to make room for the
        // head.
        stored = static_cast<CRawNote*> (grown);
        ++added;
    }
    ASSERT_LT (added, 1000);
    stored = static_cast<CRawNote*> (LiveOf (Cell(), 144)[0]);
    EXPECT_EQ (stored->GetHeadCount(), 1 + added);
    EXPECT_LE (stored->size, kMaxItemSize);
    // This click would join the full chord. It is refused, and the chord keeps the heads it had.
    auto p = At (0, 3, 6);
    EXPECT_FALSE (Cell().EnterNote (p, false));
    EXPECT_EQ (static_cast<CRawNote*> (LiveOf (Cell(), 144)[0])->GetHeadCount(), 1 + added);
}

TEST_F (CellNoteEntry, RestsEnterAndWrapTheirIndex)
{
    auto r = At (0, 3);
    ASSERT_TRUE (Cell().EnterRest (r, false));
    EXPECT_EQ (Of (128), (std::vector<std::pair<int, int>>{{0, 3}}));
    auto onNote = At (960, 3);
    ASSERT_TRUE (Cell().EnterNote (onNote, false));
    // Entering a rest where the note stands takes the note out instead of placing the rest beside
    // it.
    auto replace = At (960, 4);
    ASSERT_TRUE (Cell().EnterRest (replace, false));
    EXPECT_TRUE (Of (144).empty());
    auto odd = At (1440, 17, 0, 2); // 17 mod 9: the 128th rest
    ASSERT_TRUE (Cell().EnterRest (odd, false));
    // The click was at 1440, but voice 2 is empty and Rests is off, so the rest starts the voice
    // at clock 0.
    EXPECT_EQ (Of (128, 2), (std::vector<std::pair<int, int>>{{0, 8}}));
}
} // namespace

namespace
{
// Gaps cut into rests: up to the next even beat (or the next beat), a dotted value where
// one and a half of a value fill the room; compound meters count three beats as one.
TEST_F (CellNoteEntry, GapsSplitIntoRestsOfSensibleValues)
{
    struct Case
    {
        // In 4/4 from 240, an eighth reaches the beat at 480, a quarter the even beat at 960, and
        // a half the barline. In 6/8 from 240, a quarter reaches 720, where the second group of
        // three beats starts, and a dotted quarter fills that group.
        int top, bottom, start, end;
        std::vector<std::tuple<int, int, int>> rests; // clock, index, dots
    } cases[] = {
        {4, 4, 480, 1920, {{480, 3, 0}, {960, 2, 0}}},
        {4, 4, 240, 1920, {{240, 4, 0}, {480, 3, 0}, {960, 2, 0}}},
        {4, 4, 0, 1440, {{0, 2, 0}, {960, 3, 0}}},
        {6, 8, 0, 720, {{0, 3, 1}}},
        {6, 8, 240, 1440, {{240, 3, 0}, {720, 3, 1}}},
        {3, 4, 480, 1440, {{480, 3, 0}, {960, 3, 0}}},
        {4, 4, 1900, 1920, {{1900, 8, 0}}}, // 15 fits; the last 5 clocks take no value
        {4, 4, 1915, 1920, {}},             // no value fits
    };
    for (const auto& c : cases)
    {
        CScore local;
        local.BuildEmpty (1, 1, 4, 4);
        auto& bar = local.GetBars()[0];
        bar.meter.topNum = (uint8_t) c.top;
        bar.meter.botNum = (uint8_t) c.bottom;
        // The meter is written straight into the measure, so its clock fields have to be set along
        // with the numbers: 6/8 gives beats of 1920 / 8 = 240 and a measure of 1440.
        bar.meter.beatClocks = (int16_t) (1920 / c.bottom);
        bar.meter.barClocks = (int16_t) (1920 / c.bottom * c.top);
        auto& cell = *local.GetTrkBar (0, 0);
        // A gap too short for any rest also counts as success; the last case returns true and adds
        // nothing.
        ASSERT_TRUE (cell.FillGapWithRests ({0, 0}, c.start, c.end, false));
        std::vector<std::tuple<int, int, int>> got;
        for (auto* r : LiveOf (cell, 128))
            got.emplace_back (r->clock, static_cast<CRawHead*> (r)->GetIndex(), static_cast<CRawHead*> (r)->GetNumDots());
        EXPECT_EQ (got, c.rests) << c.top << "/" << c.bottom << " " << c.start;
    }
    // A whole measure is one whole rest at its middle.
    ASSERT_TRUE (Cell (1).FillGapWithRests ({0, 0}, 0, 1920, false));
    const auto whole = LiveOf (Cell (1), 128);
    ASSERT_EQ (whole.size(), 1u);
    // 1920 / 2 = 960. The rest stands for the time from 0, so its clock must not be read as the
    // start of the silence.
    EXPECT_EQ (whole[0]->clock, 960);
    EXPECT_EQ (static_cast<CRawHead*> (whole[0])->GetIndex(), 1);
}
} // namespace

namespace
{
// A voice of more gaps than the list holds keeps the first 128 and writes no further.
TEST_F (CellNoteEntry, GapListStopsAtItsCapacity)
{
    // The notes last 15 clocks and start 20 apart, so each is followed by a gap of 5: the first
    // runs from 15 to 20. That makes more gaps than the 128 the list takes.
    for (int k = 0; k < 200; ++k)
        Cell().Items().InsertItemSorted (*TNoteOf (144, k * 20, 8, 67, 0, 0, k).Bar());
    constexpr int kCap = 128;
    // Eight places more than the capacity passed on. They are filled with -7, so a write past the
    // end would show.
    std::array<int, kCap + 8> starts{}, ends{};
    starts.fill (-7);
    ends.fill (-7);
    EXPECT_EQ (Cell().FindRestGaps ({0, 0}, starts.data(), ends.data(), kCap, 32767), kCap);
    EXPECT_EQ (starts[0], 15);
    EXPECT_EQ (ends[0], 20);
    for (int k = kCap; k < kCap + 8; ++k)
        EXPECT_EQ (starts[(size_t) k], -7);
    // Filling must cope with such a voice as well.
    EXPECT_TRUE (Cell().FillWithRests ({0, 0}, 32767, false, false));
}
} // namespace

namespace
{
TEST_F (CellNoteEntry, ReadyMadeNotesFindTheirVoiceOrChord)
{
    TNoteOf pasted (144, 0, 3, 64, 0, 5);
    auto* a = Cell().MergeNote (*pasted.Bar(), 480, -1);
    // The voice 5 and staff position 0 given to the note are both replaced: it goes to free voice
    // 0, and its position follows from pitch 64.
    ASSERT_NE (a, nullptr);
    EXPECT_EQ (a->GetVoice(), 0);
    EXPECT_EQ (static_cast<CRawNote*> (a)->Head (0).sPos, -4); // E4: the treble clef's bottom line

    // The same clock and length: a head more for that chord.
    TNoteOf second (144, 0, 3, 67, 0, 5);
    auto* chord = Cell().MergeNote (*second.Bar(), 480, -1);
    ASSERT_NE (chord, nullptr);
    EXPECT_EQ (static_cast<CRawNote*> (chord)->GetHeadCount(), 2);
    EXPECT_EQ (LiveOf (Cell(), 144).size(), 1u);

    // Longer than the chord there: the next free voice, tied on.
    TNoteOf longer (144, 0, 3, 72, 0, 0);
    // The second argument is the length wanted, here 960, while the chord in voice 0 lasts 480.
    // The note cannot join it and goes to voice 1. As the note itself is a quarter, an outgoing
    // tie leads on to the remaining time.
    auto* tied = Cell().MergeNote (*longer.Bar(), 960, -1);
    ASSERT_NE (tied, nullptr);
    EXPECT_EQ (tied->GetVoice(), 1);
    EXPECT_TRUE (static_cast<CRawNote*> (tied)->Head (0).TieOut());

    // A rest that holds it gives its voice.
    Cell (1).Items().InsertItemSorted (*TNoteOf (128, 0, 2, 0, 0, 3).Bar());
    TNoteOf onRest (144, 0, 3, 60, 0, 0);
    auto* r = Cell (1).MergeNote (*onRest.Bar(), 480, -1);
    ASSERT_NE (r, nullptr);
    EXPECT_EQ (r->GetVoice(), 3);
    // Type 128 is a rest; the merge takes notes and answers anything else here with null.
    TItem notANote (128, 0);
    EXPECT_EQ (Cell (1).MergeNote (*notANote.Bar(), 480, -1), nullptr);
}
} // namespace

namespace
{
TEST_F (CellNoteEntry, AGraceNoteSoundsBeforeItsClock)
{
    auto main = At (480, 3, 0);
    ASSERT_TRUE (Cell().EnterNote (main, false));
    auto grace = At (480, 4, 2);
    grace.grace = true;
    ASSERT_TRUE (Cell().EnterNote (grace, false));
    const CRawNote* found = nullptr;
    for (auto* n : LiveOf (Cell(), 144))
        if (static_cast<CRawHead*> (n)->IsGrace())
            found = static_cast<CRawNote*> (n);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->clock, 480);
    // The note stays at the clicked clock, and just its sound is moved forward, by its own length
    // and one clock more: a head of 100 clocks gets -101.
    EXPECT_EQ (found->Head (0).offsetTime, -(found->Head (0).clocks + 1));
    EXPECT_LT (found->Head (0).offsetTime, 0);
}
} // namespace

namespace
{
TEST_F (CellNoteEntry, GapsInATupletTakeItsValue)
{
    struct Case
    {
        // Shown with a failure, to tell the cases apart.
        const char* name;
        // A triplet eighth lasts 240 * 2 / 3 = 160, so a full group covers 0 to 480.
        std::vector<int> notes; // clocks of triplet eighths
        std::vector<std::tuple<int, int, int>> rests; // clock, index, tuplet top
    } cases[] = {
        {"the rest of the group, then the beats", {0}, {{160, 4, 3}, {320, 4, 3}, {480, 3, 0}, {960, 2, 0}}},
        {"a missing first member", {160, 320}, {{0, 4, 3}, {480, 3, 0}, {960, 2, 0}}},
    };
    for (const auto& c : cases)
    {
        CScore local;
        local.BuildEmpty (1, 1, 4, 4);
        auto& cell = *local.GetTrkBar (0, 0);
        for (int clock : c.notes)
        {
            TNoteOf n (144, clock, 4, 67, -1, 0);
            n.Note().tupletTop = 3;
            n.Note().tupletBot = 2;
            // The flag is set along with the two ratio numbers, so that the note counts as a
            // tuplet member.
            n.Note().SetRhythm (CRawHead::kHasTuplet, true);
            cell.Items().InsertItemSorted (*n.Bar());
        }
        ASSERT_TRUE (cell.FillWithRests ({0, 0}, 0, false, false)) << c.name;
        std::vector<std::tuple<int, int, int>> got;
        // Sums notes and rests. In the first case that is 160 + 160 + 160 + 480 + 960 = 1920; the
        // margin of one clock allows for rounding in the tuplet values.
        double total = 0;
        for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
            if (i->type == 144 || i->type == 128)
            {
                total += static_cast<CRawHead*> (i)->GetDuration();
                if (i->type == 128)
                    got.emplace_back (i->clock, static_cast<CRawHead*> (i)->GetIndex(), static_cast<CRawHead*> (i)->tupletTop);
            }
        EXPECT_EQ (got, c.rests) << c.name;
        EXPECT_NEAR (total, 1920.0, 1.0) << c.name << ": the voice fills the measure";
    }
}
} // namespace

namespace
{
// A note entered on a staff row stands on that staff (the ossia rows 3 and 5 included, at
// their smaller size); its heads count from the note's staff, so they are drawn there.
TEST_F (CellNoteEntry, NotesEnteredOnAStaffRowStandOnIt)
{
    s.GetTracks()[0].trackType = 1;
    for (int row : {0, 1, 3, 5})
    {
        // Empties the cell, or the first click for the next row would meet the chord of the row
        // before.
        Cell().MarkAllDeleted();
        Cell().Compact();
        auto p = At (0, 3, 2);
        p.staffVoice.staff = row;
        ASSERT_TRUE (Cell().EnterNote (p, false)) << row;
        auto q = At (0, 3, 6);
        q.staffVoice.staff = row;
        ASSERT_TRUE (Cell().EnterNote (q, false)) << row;
        const auto notes = LiveOf (Cell(), 144);
        ASSERT_EQ (notes.size(), 1u) << row;
        const auto& chord = static_cast<const CRawNote&> (*notes[0]);
        EXPECT_EQ (chord.GetStaff(), row);
        ASSERT_EQ (chord.GetHeadCount(), 2) << row;
        // The head's staff is added to the note's. For row 3 it must be 0, since a 3 here as well
        // would lead to row 6.
        EXPECT_EQ (chord.Head (0).GetStaff(), 0) << row;
        EXPECT_EQ (chord.Head (1).GetStaff(), 0) << row;
    }
}
TEST_F (CellNoteEntry, NotesTurnedToRestsKeepOnlyTheMarksARestCarriesAndLeaveGraceNotesAlone)
{
    // A grace note before a quarter, then a quarter with a hidden stem, a staccato and a
    // fermata; both quarters end within a dotted half note.
    TNoteOf grace (144, 0, 4, 69, -1);
    grace.Note().SetRhythm (CRawHead::kIsGrace, true);
    Cell().AddItem (*TNoteOf (144, 0, 3, 67, -1).Bar());
    Cell().AddItem (*grace.Bar());
    TNoteOf second (144, 480, 3, 72, 1);
    second.Note().SetFlag (CRawNote::kHideStem, true);
    TNoteMark staccato {}, fermata {};
    staccato.Init (25, 0);
    fermata.Init (39, 0);
    ASSERT_TRUE (second.Note().AppendMark (staccato, kMaxItemSize));
    ASSERT_TRUE (second.Note().AppendMark (fermata, kMaxItemSize));
    Cell().AddItem (*second.Bar());
    Cell().SortItems(); // the grace note first, as the cell keeps it
    auto notes = LiveOf (Cell(), 144);
    ASSERT_EQ (notes.size(), 3u);
    CBarItem* quarter = nullptr;
    // The grace note shares clock 0 with the quarter, so the clock alone does not tell them apart.
    for (auto* n : notes)
        if (n->clock == 0 && ! static_cast<CRawHead*> (n)->IsGrace())
            quarter = n;
    ASSERT_NE (quarter, nullptr);
    // One call, starting from the first quarter, covers 1440 clocks and so turns the quarter at
    // 480 into a rest too.
    Cell().NotesToRests (*quarter, 1440);
    Cell().Compact();
    const auto rests = LiveOf (Cell(), 128);
    ASSERT_EQ (rests.size(), 2u);
    EXPECT_EQ (LiveOf (Cell(), 144).size(), 1u) << "the grace note stays a note";
    const auto& last = static_cast<const CRest&> (*rests[1]);
    EXPECT_EQ (last.lineFlags, 0) << "no slur or bend ends from the note's stem flags";
    // The fermata (39) is kept and the staccato (25) dropped. The size below has to shrink with
    // it: the fixed part and one mark.
    ASSERT_EQ (last.GetMarkCount(), 1);
    EXPECT_EQ (last.GetMark (0)->kind, 39);
    EXPECT_EQ (last.size, CRest::kFixedPart + TNoteMark::GetLength (39));
}
} // namespace
