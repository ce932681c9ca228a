/*
 * Tests how the cells of a score, one for a track and a measure, keep linked things in step: ties
 * with their notes, a hairpin with the dynamics around it, a drum part's voice with its notes, the
 * selection with its bounds. A test puts items into the cells by hand, runs the model operation
 * and reads the outcome from the live items. Notes and spanners find each other by slot and staff
 * position, so the numbers given to a tie have to repeat those of its note. Clocks count 480 to a
 * quarter, which puts the barline of a 4/4 measure at 1920.
 */
#include "NoteFixture.h"

#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/TieType.h"
#include "model/TrackTasks.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellLinks : public ModelTest
{
protected:
    CScore s;
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (2, 3, 4, 4);
        // The model gets a plain pointer to the fixture's own score, so it holds good just as long
        // as the fixture does.
        Model().shownScore = &s;
    }
    // Takes the measure first, while GetTrkBar wants the track first: Cell (2) is measure 2 of
    // track 0.
    CTrkBar& Cell (int b = 0, int t = 0) { return *s.GetTrkBar (t, b); }
    // Hands back the item as it stands in the cell. After further insertions look it up again, as
    // the hairpin test does, rather than keep this pointer.
    CBarItem* Put (TItem&& i, int b = 0) { return Cell (b).Items().InsertItemSorted (*i.Bar()); }
};

TEST_F (CellLinks, ATieFindsItsStartNoteOneMeasureBackAtMost)
{
    // After type and clock come duration index, pitch, staff position, voice and slot. Staff
    // position -1 and slot 800 are what the ties below look for.
    TNoteOf start (144, 1440, 3, 67, -1, 0, 800);
    start.Note().Head (0).SetTieOut (true);
    Put (std::move (start), 0);
    TItem tie (ItemType::kTie, 1440);
    auto& t = static_cast<CTieType&> (*tie.Bar());
    t.slot = 800;
    t.startSPos = -1;
    // Hidden beforehand, so that the tie showing after the refresh proves that its note was found.
    t.SetHidden (true);
    Put (std::move (tie), 1);
    Cell (1).RefreshLinkedItems();
    ASSERT_EQ (LiveOf (Cell (1), ItemType::kTie).size(), 1u);
    EXPECT_FALSE (LiveOf (Cell (1), ItemType::kTie)[0]->IsHidden());

    // The same tie in measure 2: its note is now two measures back and measure 1 holds no note, so
    // it stays hidden.
    TItem far (ItemType::kTie, 1440);
    auto& f = static_cast<CTieType&> (*far.Bar());
    f.slot = 800;
    f.startSPos = -1;
    f.SetHidden (true);
    Put (std::move (far), 2);
    Cell (2).RefreshLinkedItems();
    EXPECT_TRUE (LiveOf (Cell (2), ItemType::kTie)[0]->IsHidden());
}

TEST_F (CellLinks, ErasingARangeTakesTheTiesAlong)
{
    TNoteOf a (144, 0, 3, 67, -1, 0, 10);
    a.Note().Head (0).SetTieOut (true);
    Put (std::move (a));
    TItem tie (ItemType::kTie, 0);
    auto& t = static_cast<CTieType&> (*tie.Bar());
    t.slot = 10;
    t.startSPos = -1;
    t.endSlot = 300;
    t.endSPos = -1;
    t.SetPitch (67);
    Put (std::move (tie));
    TNoteOf b (144, 480, 3, 67, -1, 0, 300);
    b.Note().Head (0).SetTieIn (true);
    Put (std::move (b));
    Put (TNoteOf (144, 960, 3, 67, -1, 0, 600));
    Put (TNoteOf (144, 0, 3, 67, -1, 1, 10));
    std::vector<int> saved;
    // Of the four notes, those of voice 0 at 0 and 480 go. The one at 960 lies on the excluded end
    // and the one of voice 1 is not asked for, so two are left. The tie goes too but is not
    // counted.
    const int erased = Cell().EraseNotesInRange ([&] (int bar) { saved.push_back (bar); return true; }, 0, 960, {0, 0});
    EXPECT_EQ (erased, 2);
    EXPECT_TRUE (LiveOf (Cell(), ItemType::kTie).empty());
    const auto left = LiveOf (Cell(), 144);
    ASSERT_EQ (left.size(), 2u);
    // The second number is a length, so -960 with 960 clocks ends at clock 0 and reaches no note.
    // No callback is needed here.
    EXPECT_EQ (Cell().EraseNotesInRange ({}, -960, 960, {0, 0}), 0);
    // A range past the barline goes on into the next measure.
    Put (TNoteOf (144, 0, 3, 67, -1, 0, 10), 1);
    // 960 + 1440 = 2400, that is 480 clocks into the next measure: the note at 960 goes, and the
    // one at clock 0 of measure 1. The callback hears of measure 1 as well.
    EXPECT_EQ (Cell().EraseNotesInRange ([&] (int bar) { saved.push_back (bar); return true; }, 960, 1440, {0, 0}), 2);
    EXPECT_TRUE (LiveOf (Cell (1), 144).empty());
    EXPECT_NE (std::find (saved.begin(), saved.end(), 1), saved.end());
}

TEST_F (CellLinks, AHairpinTakesTheLevelsAroundIt)
{
    TItem piano (CDynamic::kType, 0);
    static_cast<CDynamic&> (*piano.Bar()).value = 40;
    piano.Bar()->slot = 0;
    Put (std::move (piano));
    TItem hairpin (CHairpin::kType, 480);
    auto& h = static_cast<CHairpin&> (*hairpin.Bar());
    h.slot = 256;
    h.endBar = 0;
    h.endSlot = 700;
    auto* stored = static_cast<CHairpin*> (Put (std::move (hairpin)));
    TItem forte (CDynamic::kType, 1440);
    static_cast<CDynamic&> (*forte.Bar()).value = 100;
    forte.Bar()->slot = 800;
    Put (std::move (forte));
    TItem later (CDynamic::kType, 0);
    static_cast<CDynamic&> (*later.Bar()).value = 127;
    Put (std::move (later), 2); // beyond the measures searched
    // Fetched anew, since two items have been inserted after the hairpin was stored.
    stored = static_cast<CHairpin*> (LiveOf (Cell(), CHairpin::kType)[0]);
    Cell().FitHairpinLevels (*stored);
    EXPECT_EQ (stored->values[0], 40);
    EXPECT_EQ (stored->values[6], 100);
    // The levels run evenly from the dynamic before to the one after: 40 + (100 - 40) * 3 / 6 =
    // 70.
    EXPECT_EQ (stored->values[3], 70);
}

// The recording task link of the drum-voice change.
struct CFakeTasks : ITrackTasks
{
    int voice = -1;
    std::vector<std::pair<int, int>> cells;
    int selected = 0;
    int notated = 0;
    void ChangeVoice (CScore& score, int v, const std::vector<std::pair<int, int>>& saved,
                      const std::function<void()>& change) override
    {
        // Runs the change at once, as the notes would otherwise keep their voice, and counts the
        // selection after it. An empty function is let pass.
        if (change)
            change();
        voice = v;
        cells = saved;
        selected = score.GetSelection().itemCount;
    }
    void NotateSelection (CScore&) override { ++notated; }
};

TEST_F (CellLinks, DrumVoiceChangeGoesThroughTheVoiceTask)
{
    auto& t = s.GetTracks()[0];
    t.trackType = 3;
    // The part's first number is the pitch its notes are known by: the two notes of pitch 42
    // belong to it, the one of pitch 36 does not.
    t.drumMap[4] = TDrumPart{42, 6, 5, 0, 0};
    Put (TNoteOf (144, 0, 3, 42, 5, 0), 0);
    Put (TNoteOf (144, 0, 3, 42, 5, 0), 2);
    Put (TNoteOf (144, 480, 3, 36, -7, 0), 2);
    CFakeTasks tasks;
    // The fake is a local of this test, so it must be taken out again before the test ends.
    SetTrackTasks (&tasks);
    t.SetDrumPartVoice (4, 1);
    EXPECT_EQ (t.GetDrumPartVoice (4), 1);
    EXPECT_EQ (tasks.voice, 1);
    // Pairs of track and measure. Measure 1 has no note of this part and is not listed.
    EXPECT_EQ (tasks.cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}}));
    EXPECT_EQ (tasks.selected, 2);
    EXPECT_EQ (s.GetSelection().firstBar, 0);
    EXPECT_EQ (s.GetSelection().lastBar, 2);
    // A refused voice does not reach the task, whose record stays at 1.
    t.SetDrumPartVoice (4, 9); // no such voice
    t.SetDrumPartVoice (48, 1);
    EXPECT_EQ (tasks.voice, 1);

    // Without the edit floor the notes move at once.
    SetTrackTasks (nullptr);
    t.SetDrumPartVoice (4, 2);
    for (auto* n : LiveOf (Cell (2), 144))
        EXPECT_EQ (n->GetVoice(), static_cast<CRawNote*> (n)->Head (0).pitch == 42 ? 2 : 0);
}

TEST_F (CellLinks, SelectionBoundsAndTrackRanges)
{
    auto& sel = s.GetSelection();
    sel.Clear();
    EXPECT_EQ (sel.firstTrack, CSelection::kNone);
    // Without items the first track is a marker value and the last measure is -1, so neither can
    // be used as an index.
    EXPECT_EQ (sel.lastBar, -1);
    TNoteOf n (144, 960, 3);
    n.Bar()->slot = 300;
    n.Bar()->SetStaff (1);
    auto* a = Put (std::move (n), 2);
    sel.ExtendBounds (*a, -1, &Cell (2));
    // The bounds take track 0 and measure 2 from the cell, and staff 1, clock 960 and slot 300
    // from the item.
    EXPECT_EQ (sel.firstTrack, 0);
    EXPECT_EQ (sel.firstStaff, 1);
    EXPECT_EQ (sel.firstBar, 2);
    EXPECT_EQ (sel.firstClock, 960);
    EXPECT_EQ (sel.lastSlot, 300);
    EXPECT_EQ (sel.noteCount, 1);
    EXPECT_TRUE (a->IsSelected());

    Put (TNoteOf (144, 0, 3), 0);
    Put (TNoteOf (144, 0, 3), 1);
    s.GetTrkBar (1, 1)->Items().InsertItemSorted (*TNoteOf (144, 0, 3).Bar());
    // Track and measure of one corner, then of the other, clipped to the score: track -4 becomes
    // 0, and measure 8 becomes 2, the last of three.
    sel.SelectTrackRange (-4, 0, 0, 8, false);
    EXPECT_EQ (sel.firstTrack, 0);
    EXPECT_EQ (sel.lastTrack, 0);
    EXPECT_EQ (sel.lastBar, 2);
    EXPECT_EQ (Cell (1).staffSelected[0], 1);
    EXPECT_EQ (s.GetTrkBar (1, 1)->staffSelected[0], 0);
    EXPECT_FALSE (LiveOf (*s.GetTrkBar (1, 1), 144)[0]->IsSelected());
    sel.SelectTrackRange (1, 0, 7, 8, true);
    EXPECT_EQ (sel.lastTrack, 1);
    EXPECT_TRUE (LiveOf (*s.GetTrkBar (1, 1), 144)[0]->IsSelected());
    // Has to reset three things together: the flags of the items, the staff marks of the cells and
    // the bounds with their count.
    sel.DeselectAll();
    EXPECT_FALSE (LiveOf (Cell (1), 144)[0]->IsSelected());
    EXPECT_EQ (Cell (1).staffSelected[0], 0);
    EXPECT_EQ (sel.itemCount, 0);
    EXPECT_EQ (sel.firstTrack, CSelection::kNone);
}
} // namespace

namespace
{
TEST_F (CellLinks, SpannersTakeTheirNotesAgainAfterACopy)
{
    // The notes moved (as in an extracted part); the tie still names the old positions.
    TNoteOf a (144, 1440, 3, 72, 6, 0, 800);
    a.Note().Head (0).SetTieOut (true);
    Put (std::move (a), 0);
    TNoteOf b (144, 0, 3, 72, 6, 0, 10);
    b.Note().Head (0).SetTieIn (true);
    Put (std::move (b), 1);
    TItem tie (ItemType::kTie, 1440);
    auto& t = static_cast<CTieType&> (*tie.Bar());
    t.slot = 800;
    t.endBar = 1;
    t.endSlot = 10;
    t.startSPos = t.endSPos = -1;
    Put (std::move (tie), 0);
    // A slur whose end slot holds no note keeps its ends.
    TItem slur (ItemType::kSlur, 1440);
    auto& sl = static_cast<CTieType&> (*slur.Bar());
    sl.slot = 800;
    sl.endSlot = 900;
    sl.startSPos = sl.endSPos = 3;
    Put (std::move (slur), 0);

    // Counts the spanners that were fitted again. The tie's slots 800 and 10 both hold a note, so
    // it takes their staff position 6. The slur also starts at slot 800, but one end without a
    // note is enough to leave it out.
    EXPECT_EQ (Cell (0).ReattachSpanners(), 1);
    const auto* tied = static_cast<const CTieType*> (LiveOf (Cell (0), ItemType::kTie)[0]);
    EXPECT_EQ (tied->startSPos, 6);
    EXPECT_EQ (tied->endSPos, 6);
    const auto* kept = static_cast<const CTieType*> (LiveOf (Cell (0), ItemType::kSlur)[0]);
    EXPECT_EQ (kept->endSPos, 3);
}
} // namespace
