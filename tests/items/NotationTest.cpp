/*
 * Tests the step that turns recorded raw notes into written notes, rests, beams, ties and tuplets.
 * A test fills one cell per measure with raw notes, pairs each cell with a meter in an array of
 * bars, and runs NotateRange, which rewrites the cells in place and reports voices sounding past
 * each bar's end. The result is then read back as a compact string or as item counts. Grid and
 * options are shared settings, so they must be set before the run; the fixture sets them ahead of
 * each test and some tests then change them. Lengths are in clocks: 480 to a quarter, 1920 to a
 * 4/4 measure.
 */
#include "items/Notation.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/NoteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kantorel
{
namespace
{
// One recorded note. The defaults let a test give clock and length alone; offset shifts the played
// time away from clock.
struct Raw
{
    int clock;
    int length;
    int sPos = -2;
    int offset = 0;
    int voice = 0;
};

// Adds a one-head raw note to the cell. It returns void because a failing ASSERT returns from the
// function it stands in; the calling test would still run on.
void AddRaw (CItemBuffer& cell, const Raw& r)
{
    TItemScratch s;
    auto& n = test::Fresh<CRawNote> (s, 112);
    n.headCount = 1;
    n.Head (0).sPos = (int8_t) r.sPos;
    n.Head (0).clocks = (int16_t) r.length;
    // Ties pitch to position, so heads at different positions also differ in pitch: -2 gives 69.
    n.Head (0).pitch = (uint8_t) (71 + r.sPos);
    n.Head (0).offsetTime = (int16_t) r.offset;
    // The size follows from the head count, so it is set once the head is in place and before the
    // note is inserted.
    n.SetSize (n.ComputeSize());
    n.clock = (int16_t) r.clock;
    n.SetVoice (r.voice);
    ASSERT_NE (cell.InsertItemSorted (n), nullptr);
}

TMeter Meter44()
{
    TMeter m;
    m.numPulses = 0;
    m.GetWidth();
    m.SetDefaultBeaming();
    return m;
}

// What a cell holds after notation: "N<index>[.]" notes, "R<index>" rests, with "~" for a
// tie out, in clock order; beams as "B".
std::string Written (CItemBuffer& cell, int voice = -1)
{
    // Index 1 is a whole note and each step up halves it: 3 is a quarter (480), 4 an eighth (240),
    // 5 a sixteenth (120). A tuplet adds its top number, as in "N4/3@160". Ties are read from the
    // first head alone, and item types not named here, such as tie items (30), leave no mark in
    // the string. A negative voice means all voices.
    std::string out;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
    {
        const auto& item = *static_cast<const CRawHead*> (it);
        if (voice >= 0 && it->GetVoice() != voice)
            continue;
        if (it->type == 31)
            out += "T ";
        else if (it->type == 16)
            out += "B ";
        else if (it->type == 144 || it->type == 128)
        {
            out += (it->type == 144 ? "N" : "R") + std::to_string (item.GetIndex());
            out += std::string ((size_t) item.GetNumDots(), '.');
            if (item.tupletTop != 0)
                out += "/" + std::to_string (item.tupletTop);
            if (it->type == 144 && static_cast<const CNote&> (item).Head (0).TieOut())
                out += "~";
            out += "@" + std::to_string (item.clock) + " ";
        }
        else if (it->type == 112)
            out += "raw ";
    }
    return out;
}

struct NotationFixture : ::testing::Test
{
    // A grid of 120 clocks, no beams, and overlapping notes kept in one voice. Tests that want
    // beams or two voices call NotateSetup again with the third argument true or the fourth false.
    void SetUp() override { NotateSetup (120, true, false, true); }
};

TEST_F (NotationFixture, RoundsToTheGrid)
{
    // The turning point lies just above half a step: a remainder of 61 goes down and 62 goes up.
    // So 180, which is 60 past 120, falls back to 120, while 182 reaches 240.
    EXPECT_EQ (RoundToGrid (61), 0);
    EXPECT_EQ (RoundToGrid (62), 120);
    EXPECT_EQ (RoundToGrid (0), 0);
    EXPECT_EQ (RoundToGrid (180), 120);
    EXPECT_EQ (RoundToGrid (182), 240);
}

TEST_F (NotationFixture, ValuesAndDotsFromLengths)
{
    struct
    {
        // Each dot adds half of the value before it: 720 is 480 + 240, and 840 is 480 + 240 + 120.
        // A length of 20, below the listed values, takes index 7.
        int length, index, dots;
    } cases[] = {{480, 3, 0}, {720, 3, 1}, {840, 3, 2}, {1920, 1, 0}, {20, 7, 0}, {360, 4, 1}};
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& n = test::Fresh<CNote> (s, 144);
        InitNoteFromLength (n, 0, c.length);
        EXPECT_EQ (n.GetIndex(), c.index) << c.length;
        EXPECT_EQ (n.GetNumDots(), c.dots) << c.length;
        EXPECT_EQ (n.type, 144);
    }
}

TEST_F (NotationFixture, RecordedExamples)
{
    struct Case
    {
        const char* name;
        std::vector<Raw> bar1;
        std::string written1, written2;
        // How many voices still sound when the first measure ends.
        int voicesPastEnd = 0;
    } cases[] = {
        {"a note at 61 stays on the beat", {{61, 419}}, "N3@0 R3@480 R3@960 R3@1440 ", "R1@0 "},
        {"a note at 62 moves to the grid step", {{62, 418}}, "R5@0 N4.@120 R3@480 R3@960 R3@1440 ", "R1@0 "},
        {"a dotted quarter on the beat", {{0, 700}}, "N3.@0 R4@720 R3@960 R3@1440 ", "R1@0 "},
        {"a note across the bar line is tied", {{1440, 960}}, "R3@0 R3@480 R3@960 N3~@1440 ", "N3@0 R3@480 R3@960 R3@1440 ", 1},
        {"two notes at one clock form a chord", {{0, 480, -2}, {0, 480, 2}}, "N3@0 R3@480 R3@960 R3@1440 ", "R1@0 "},
        {"overlapping notes are cut at the next start", {{0, 960}, {480, 480}}, "N3@0 N3@480 R3@960 R3@1440 ", "R1@0 "},
        {"a note played early past a one-step gap closes it", {{0, 230}, {310, 400}}, "N4@0 N4~@240 N4@480 R4@720 R3@960 R3@1440 ", "R1@0 "},
        {"a note played just early past a one-step gap stays", {{0, 230}, {340, 370}}, "N4@0 R5@240 N5~@360 N4@480 R4@720 R3@960 R3@1440 ", "R1@0 "},
        {"a note played early onto a beat stays there", {{0, 400}, {430, 400}}, "N4.@0 R5@360 N4.@480 R5@840 R3@960 R3@1440 ", "R1@0 "},
        {"a short note played early past a one-step gap stays", {{0, 230}, {310, 200}}, "N4@0 R5@240 N5@360 R3@480 R3@960 R3@1440 ", "R1@0 "},
        {"a zero-length note lasts one grid step", {{0, 0}}, "N5@0 R4@120 R5@360 R3@480 R3@960 R3@1440 ", "R1@0 "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CItemBuffer one, two;
        for (const auto& r : c.bar1)
            AddRaw (one, r);
        // The array order is the order in time: whatever passes the end of the first cell
        // continues in the second.
        TNotateBar bars[2] = {{&one, Meter44()}, {&two, Meter44()}};
        ASSERT_EQ (NotateRange (bars, 2, 0, 0), kNotateOk);
        EXPECT_EQ (Written (one), c.written1);
        EXPECT_EQ (Written (two), c.written2);
        EXPECT_EQ (bars[0].voicesPastEnd, c.voicesPastEnd);
        EXPECT_EQ (bars[1].voicesPastEnd, 0);
    }
}

// A measure of the range that has notation of the voice and no raw notes of it keeps its
// notes and rests; an empty one still gets its whole rest.
TEST_F (NotationFixture, AMeasureWithNothingToNotateKeepsItsNotation)
{
    CItemBuffer one, two, three;
    // The first run uses up the raw note, which leaves this cell with notation alone for the
    // second run.
    AddRaw (one, {0, 480});
    TNotateBar first {&one, Meter44()};
    ASSERT_EQ (NotateRange (&first, 1, 0, 0), kNotateOk);
    const auto notated = Written (one);
    ASSERT_EQ (notated, "N3@0 R3@480 R3@960 R3@1440 ");
    AddRaw (two, {480, 480});
    TNotateBar bars[3] = {{&one, Meter44()}, {&two, Meter44()}, {&three, Meter44()}};
    ASSERT_EQ (NotateRange (bars, 3, 0, 0), kNotateOk);
    EXPECT_EQ (Written (one), notated);
    EXPECT_EQ (Written (two), "R3@0 N3@480 R3@960 R3@1440 ");
    EXPECT_EQ (Written (three), "R1@0 ");
}

TEST_F (NotationFixture, ChordKeepsBothHeads)
{
    CItemBuffer one;
    AddRaw (one, {0, 480, -2});
    AddRaw (one, {0, 480, 3});
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    // Both heads share clock 0, so they must come out as one note item with two heads, not as two
    // items.
    const auto* first = one.FirstLive();
    ASSERT_EQ (first->type, 144);
    EXPECT_EQ (static_cast<const CNote*> (first)->GetHeadCount(), 2);
}

TEST_F (NotationFixture, EighthsAreBeamedWhenAsked)
{
    NotateSetup (120, true, true, true);
    CItemBuffer one;
    for (int i = 0; i < 4; ++i)
        AddRaw (one, {i * 240, 230});
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    // One beam item stands before its first note and serves all four eighths.
    EXPECT_EQ (Written (one), "B N4@0 N4@240 N4@480 N4@720 R3@960 R3@1440 ");
}

int CountOfType (CItemBuffer& cell, int type)
{
    int n = 0;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        n += it->type == type;
    return n;
}

TEST_F (NotationFixture, PiecesOfOneNoteAreJoinedByTieItems)
{
    CItemBuffer one, two;
    AddRaw (one, {1440, 960});
    TNotateBar bars[2] = {{&one, Meter44()}, {&two, Meter44()}};
    ASSERT_EQ (NotateRange (bars, 2, 0, 0), kNotateOk);
    // Must be an ASSERT: the search loop below has no end check and relies on a tie item being
    // there. Two pieces need one tie, and it belongs to the measure where the note begins.
    ASSERT_EQ (CountOfType (one, 30), 1);
    EXPECT_EQ (CountOfType (two, 30), 0);
    const auto* tie = one.FirstLive();
    while (tie->type != 30)
        tie = one.NextLive (tie);
    EXPECT_EQ (tie->clock, 1440);
    EXPECT_FALSE (tie->IsTransient());
    // The tie stands before its note.
    EXPECT_EQ (one.NextLive (tie)->type, 144);
}

TEST_F (NotationFixture, OverlappingNotesArePartedIntoTwoVoices)
{
    // With the last argument false, an overlap no longer cuts the first note. The higher note goes
    // to voice 0 with its stem up and the lower one to voice 1 with its stem down, and each voice
    // gets its own rests.
    NotateSetup (120, true, false, false);
    CItemBuffer one;
    AddRaw (one, {0, 960, 2});
    AddRaw (one, {480, 960, -4});
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    EXPECT_EQ (Written (one, 0), "N2@0 R3@960 R3@1440 ");
    EXPECT_EQ (Written (one, 1), "R3@0 N2@480 R3@1440 ");
    for (auto* it = one.FirstLive(); it != nullptr; it = one.NextLive (it))
        if (it->type == 144)
            EXPECT_EQ (static_cast<const CNote*> (it)->IsStemUp(), it->GetVoice() == 0);
}

TEST_F (NotationFixture, VoicesSoundingPastTheBarLineAreCounted)
{
    NotateSetup (120, true, false, false);
    CItemBuffer one, two;
    // The first two notes end at 2400 and 2640, both beyond 1920, and lie in different voices, so
    // the count is 2. The third ends at 480 and adds nothing.
    AddRaw (one, {1440, 960, 2});
    AddRaw (one, {1680, 960, -4});
    AddRaw (one, {0, 480, -4});
    TNotateBar bars[2] = {{&one, Meter44()}, {&two, Meter44()}};
    ASSERT_EQ (NotateRange (bars, 2, 0, 0), kNotateOk);
    EXPECT_EQ (bars[0].voicesPastEnd, 2);
    EXPECT_EQ (bars[1].voicesPastEnd, 0);
}

TEST_F (NotationFixture, TieItemsOfTheVoiceGoOntoTheGrid)
{
    struct
    {
        int clock, voice, expected;
    } cases[] = {{61, 0, 0}, {70, 0, 120}, {1900, 0, 1800}, {70, 3, 70}};
    CItemBuffer one;
    for (const auto& c : cases)
    {
        TItemScratch s;
        auto& tie = test::Fresh<CBarItem> (s, 30);
        tie.clock = (int16_t) c.clock;
        tie.SetVoice (c.voice);
        ASSERT_NE (one.InsertItemSorted (tie), nullptr);
    }
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    std::vector<std::pair<int, int>> found, expected;
    for (auto* it = one.FirstLive(); it != nullptr; it = one.NextLive (it))
        if (it->type == 30)
        {
            found.push_back ({it->clock, it->GetVoice()});
            if (it->GetVoice() == 0)
            {
                // The slot must follow the moved clock, in 1024ths of the measure: clock 120 gives
                // 64 and 1800 gives 960.
                EXPECT_EQ (it->slot, it->clock * 1024 / 1920);
            }
        }
    for (const auto& c : cases)
        expected.push_back ({c.expected, c.voice});
    // Two items can share a clock or change places when rounded, so both lists are sorted and
    // compared without regard to cell order.
    std::sort (found.begin(), found.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (found, expected);
}

TEST_F (NotationFixture, AVeryShortHeadBesideALongOneTakesTheOtherVoice)
{
    NotateSetup (120, true, false, false);
    CItemBuffer one;
    AddRaw (one, {0, 960, 2});
    // Both heads start together, but their lengths are too unequal for one chord. 20 clocks would
    // round to nothing and is raised to one grid step, so voice 1 starts with a sixteenth.
    AddRaw (one, {0, 20, -4});
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    EXPECT_EQ (Written (one, 0), "N2@0 R3@960 R3@1440 ");
    EXPECT_EQ (Written (one, 1), "N5@0 R4@120 R5@360 R3@480 R3@960 R3@1440 ");
}

TEST_F (NotationFixture, ATiedNoteOfTheOtherVoiceJoinsTheChordThatStartsWithIt)
{
    NotateSetup (120, true, false, false);
    CItemBuffer one, two;
    AddRaw (one, {0, 2400, 4});   // a whole note tied over to a quarter
    AddRaw (one, {480, 1440, -4}); // overlaps it: the second voice
    AddRaw (two, {0, 480, -4});    // starts with the tied quarter, in the second voice
    TNotateBar bars[2] = {{&one, Meter44()}, {&two, Meter44()}};
    ASSERT_EQ (NotateRange (bars, 2, 0, 0), kNotateOk);
    // The first note ends at 2400, leaving a quarter for this measure. It has the same start and
    // length as the raw note in voice 1, so it joins that chord, and voice 0 is left with rests.
    EXPECT_EQ (Written (two, 1), "N3@0 R3@480 R3@960 R3@1440 ");
    EXPECT_EQ (Written (two, 0), "R3@0 R3@480 R3@960 R3@1440 ");
    const auto* chord = two.FirstLive();
    while (chord->type != 144)
        chord = two.NextLive (chord);
    EXPECT_EQ (static_cast<const CNote*> (chord)->GetHeadCount(), 2);
    // The size must have grown with the added head: the fixed part plus 16 bytes for each of the
    // two.
    EXPECT_EQ (chord->GetSize(), CRawNote::kFixedPart + 2 * 16);
}

TEST_F (NotationFixture, EvenThirdsOfABeatBecomeATriplet)
{
    NotationSettings().detectTriplets = true;
    CItemBuffer one;
    AddRaw (one, {0, 150});
    // A third of a beat is 160 clocks, so 165 and 318 are close enough to 160 and 320. Plain
    // rounding to the grid would have put them at 120 and 360.
    AddRaw (one, {165, 150});
    AddRaw (one, {318, 150});
    AddRaw (one, {480, 480});
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    EXPECT_EQ (Written (one), "T N4/3@0 N4/3@160 N4/3@320 N3@480 R3@960 R3@1440 ");
    // Uneven thirds stay plain rhythm.
    CItemBuffer two;
    // Starts at 0, 240 and 360 already fit the grid and are far from thirds of the beat.
    AddRaw (two, {0, 100});
    AddRaw (two, {240, 100});
    AddRaw (two, {360, 100});
    TNotateBar plain{&two, Meter44()};
    ASSERT_EQ (NotateRange (&plain, 1, 0, 0), kNotateOk);
    EXPECT_EQ (CountOfType (two, 31), 0);
}

TEST_F (NotationFixture, EighthMetersFindSixteenthTripletsInDottedQuarterWindows)
{
    // A grid fine enough to keep the triplet's starts apart.
    NotateSetup (60, true, false, true);
    NotationSettings().detectTriplets = true;
    struct Case
    {
        const char* name;
        std::vector<Raw> notes;
        int tuplets;
        // When null, the case checks the number of tuplets and not the exact notation.
        const char* written = nullptr;
    } cases[] = {
        {"an eighth, a triplet and an eighth", {{0, 200}, {240, 70}, {320, 70}, {400, 70}, {480, 200}}, 1,
         "N5.@0 R6@180 T N5/3@240 N5/3@320 N5/3@400 N5.@480 R6@660 R3@720 R4@1200 "},
        {"a triplet and three more notes: plain sixteenths", {{0, 70}, {80, 70}, {160, 70}, {240, 100}, {360, 100}, {480, 200}}, 0},
        {"a triplet and four more notes", {{0, 70}, {80, 70}, {160, 70}, {240, 100}, {360, 100}, {480, 100}, {600, 100}}, 1},
        {"three triplets", {{0, 70}, {80, 70}, {160, 70}, {240, 70}, {320, 70}, {400, 70}, {480, 70}, {560, 70}, {640, 70}}, 3},
        {"a note longer than half the window", {{0, 400}, {400, 70}, {480, 70}, {560, 70}, {640, 70}}, 0},
        {"uneven starts", {{0, 200}, {240, 70}, {290, 70}, {400, 70}, {480, 200}}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CItemBuffer one;
        for (const auto& r : c.notes)
            AddRaw (one, r);
        TMeter m;
        m.SetPreset (8, false); // 6/8
        TNotateBar bar{&one, m};
        ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
        EXPECT_EQ (CountOfType (one, 31), c.tuplets) << Written (one);
        if (c.written != nullptr)
        {
            EXPECT_EQ (Written (one), c.written);
        }
        EXPECT_EQ (CountOfType (one, 112), 0);
    }
}

TEST_F (NotationFixture, ShortGapsCloseWhenAsked)
{
    for (bool fill : {false, true})
    {
        // Set on both passes, so neither depends on what was stored before. 380 rounds to 360, one
        // step short of the next note; filling stretches the first note to 480, otherwise a
        // sixteenth rest remains.
        NotationSettings().fillGaps = fill;
        CItemBuffer one;
        AddRaw (one, {0, 380});
        AddRaw (one, {480, 1440});
        TNotateBar bar{&one, Meter44()};
        ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
        EXPECT_EQ (Written (one), fill ? "N3@0 N2.@480 " : "N4.@0 R5@360 N2.@480 ") << fill;
    }
}

TEST_F (NotationFixture, APickupCountsItsBeatsFromItsEnd)
{
    CItemBuffer pickup;
    AddRaw (pickup, {0, 230});
    TMeter m = Meter44();
    m.barClocks = 720;
    TNotateBar bar{&pickup, m};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    // Counted back from 720, a beat falls on 240, so the remaining 480 clocks are one quarter
    // rest. Counted from the start, the beat at 480 would lie inside that rest.
    EXPECT_EQ (Written (pickup), "N4@0 R3@240 ");
}

TEST_F (NotationFixture, DamagedAndDegenerateRawNotes)
{
    struct Case
    {
        const char* name;
        std::vector<Raw> bar1;
        std::string written1;
    } cases[] = {
        {"zero length", {{480, 0}}, "R3@0 N5@480 R4@600 R5@840 R3@960 R3@1440 "},
        {"negative length", {{0, -500}}, "N5@0 R4@120 R5@360 R3@480 R3@960 R3@1440 "},
        {"two zero-length notes at one clock", {{0, 0, -2}, {0, 0, 3}}, "N5@0 R4@120 R5@360 R3@480 R3@960 R3@1440 "},
        {"one overlapping another in one voice", {{0, 1920}, {960, 240}}, "N2@0 N4@960 R4@1200 R3@1440 "},
        {"the same start twice in one voice", {{0, 480}, {0, 1920}}, "N1@0 "},
        {"a note played before the measure sounds from its played time", {{0, 480, -2, -400}},
         "N5@0 R4@120 R5@360 R3@480 R3@960 R3@1440 "},
        {"a note rounding onto the end of the range", {{1900, 100}}, "R3@0 R3@480 R3@960 R4@1440 R5@1680 N5@1800 "},
        {"a head of the longest length", {{0, 32767}}, "N1@0 "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CItemBuffer one;
        for (const auto& r : c.bar1)
            AddRaw (one, r);
        TNotateBar bar{&one, Meter44()};
        ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
        EXPECT_EQ (Written (one), c.written1);
        // No raw note may be left behind, whatever its input values.
        EXPECT_EQ (CountOfType (one, 112), 0);
    }
}

TEST_F (NotationFixture, RawNotesWithoutHeadsAreDropped)
{
    CItemBuffer one;
    AddRaw (one, {0, 480});
    auto* raw = static_cast<CRawNote*> (one.FirstLive());
    // Emptied after insertion because AddRaw gives each note one head. The note must vanish, and
    // the measure gets its whole rest as if it had been empty.
    raw->headCount = 0;
    TNotateBar bar{&one, Meter44()};
    ASSERT_EQ (NotateRange (&bar, 1, 0, 0), kNotateOk);
    EXPECT_EQ (Written (one), "R1@0 ");
}

TEST_F (NotationFixture, MissingCellFails)
{
    TNotateBar bar{nullptr, Meter44()};
    EXPECT_EQ (NotateRange (&bar, 1, 0, 0), kNotateFailed);
    // With a count of zero the array is not needed, so a null pointer is accepted, whereas a bar
    // without a cell is an error.
    EXPECT_EQ (NotateRange (nullptr, 0, 0, 0), kNotateOk);
}
} // namespace
} // namespace kantorel
