/*
 * Checks how a selection keeps its flags, bounds, counters and repaint areas in agreement with the
 * score. Items are put into cells, a cell being one track in one measure, and then selected
 * through ExtendBounds, AddItem, SelectCell or SelectBetween. The flags on items and cells are the
 * lasting record; bounds and counters are derived from them and can be taken again with CountItems
 * or Resync. Areas to redraw collect per page and reach the view through the recording viewer.
 * SetUp lays out the score before Init, since the expected page and system numbers depend on that
 * layout.
 */
#include "NoteFixture.h"

#include "items/Tempo.h"
#include "model/Selection.h"
#include "model/SelectionState.h"
#include "model/ScoreViewer.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Three tracks, twelve measures of 4/4 in systems of four and pages of two systems,
// laid out, with the page repaints recorded.
class Selection : public ModelTest
{
protected:
    CScore s;
    std::vector<std::pair<int, juce::Rectangle<int>>> repaints;
    // Records the page repaints the model asks of the view.
    struct Recorder : IScoreViewer
    {
        std::vector<std::pair<int, juce::Rectangle<int>>>* repaints = nullptr;
        void ShowPosition (int, int, int, int) override {}
        void RepaintPage (int page, juce::Rectangle<int> r) override { repaints->push_back ({page, r}); }
    } viewer;
    IScoreViewer* viewerBefore = nullptr;

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (3, 12, 4, 2);
        Model().shownScore = &s;
        // The limits have to be set before Relayout, which breaks the measures by them.
        s.SetBarsPerSystem (true), s.SetSystemsPerPage (true);
        s.SetMinBarsPerSystem (4), s.SetMaxBarsPerSystem (4);
        s.SetMinSystemsPerPage (1);
        s.SetMaxSystemsPerPage (2);
        s.Relayout();
        // Twelve measures in systems of four make three systems; two systems fill page 0 with
        // measures 0..7, so measure 10 must be on page 1. Later tests rely on this.
        ASSERT_EQ (s.GetPageOfBar (10), 1);
        viewer.repaints = &repaints;
        // Kept so that TearDown can put the earlier viewer back before this fixture's recorder is
        // destroyed.
        viewerBefore = ScoreViewer();
        SetScoreViewer (&viewer);
        s.GetSelection().Init (&s);
    }
    void TearDown() override
    {
        SetScoreViewer (viewerBefore);
        ModelTest::TearDown();
    }
    // Dereferences at once, so the track and measure must exist.
    CTrkBar& Cell (int t, int b) { return *s.GetTrkBar (t, b); }
    CBarItem* Put (TItem&& i, int t, int b) { return Cell (t, b).Items().InsertItemSorted (*i.Bar()); }
    // Clock and slot are passed separately, which lets a test check that both bounds follow the
    // same item. The staff is set before the note is stored, and the result points at the stored
    // note.
    CBarItem* Note (int t, int b, int clock, int slot, int staff = 0, int voice = 0)
    {
        TNoteOf n (144, clock, 3, 67, -1, voice, slot);
        n.Bar()->SetStaff (staff);
        return Put (std::move (n), t, b);
    }
    // Counts the repaints by page; a page that got none has no entry.
    std::map<int, int> RepaintsPerPage() const
    {
        std::map<int, int> n;
        for (const auto& r : repaints)
            ++n[r.first];
        return n;
    }
};

TEST_F (Selection, BoundsKeepMeasuresAndClocksAsPairs)
{
    auto& sel = s.GetSelection();
    // An empty selection has its first values at kNone and its last ones at -1.
    EXPECT_EQ (sel.firstBar, CSelection::kNone);
    EXPECT_EQ (sel.firstClock, CSelection::kNone);
    EXPECT_EQ (sel.lastBar, -1);
    EXPECT_EQ (sel.lastSlot, -1);

    // A single item sets both ends of each bound. Measure 5 is the second measure of system 1, on
    // page 0.
    sel.ExtendBounds (*Note (2, 5, 960, 300, 1), CSelection::kWhole, &Cell (2, 5));
    EXPECT_EQ (std::vector<int> ({sel.firstTrack, sel.lastTrack, sel.firstStaff, sel.lastStaff, sel.firstBar,
                                   sel.lastBar, sel.firstClock, sel.lastClock, sel.firstSlot, sel.lastSlot}),
               std::vector<int> ({2, 2, 1, 1, 5, 5, 960, 960, 300, 300}));
    EXPECT_EQ (sel.firstPage, 0);
    EXPECT_EQ (sel.lastSystem, 1);

    // An earlier item in the same measure moves the first clock and slot and leaves the last ones
    // at 960 and 300.
    sel.ExtendBounds (*Note (2, 5, 480, 200, 0), CSelection::kWhole, &Cell (2, 5));
    EXPECT_EQ (sel.firstClock, 480);
    EXPECT_EQ (sel.firstSlot, 200);
    EXPECT_EQ (sel.lastClock, 960);
    EXPECT_EQ (sel.firstStaff, 0); // same first track, lower staff
    EXPECT_EQ (sel.lastStaff, 1);

    // Clock and slot belong to their measure: measure 9 is later than 5, so the last clock drops
    // from 960 to 120 although the number is smaller. The first pair stays at measure 5, clock
    // 480.
    sel.ExtendBounds (*Note (1, 9, 120, 50, 0), CSelection::kWhole, &Cell (1, 9));
    EXPECT_EQ (sel.lastBar, 9);
    EXPECT_EQ (sel.lastClock, 120);
    EXPECT_EQ (sel.lastSlot, 50);
    EXPECT_EQ (sel.firstBar, 5);
    EXPECT_EQ (sel.firstClock, 480);
    EXPECT_EQ (sel.firstTrack, 1);
    EXPECT_EQ (sel.firstStaff, 0);
    // Measure 9 lies in system 2, the first system of page 1.
    EXPECT_EQ (sel.lastPage, 1);
    EXPECT_EQ (sel.itemCount, 3);
    EXPECT_EQ (sel.noteCount, 3);
    EXPECT_EQ (sel.selectedColour, -1);
}

TEST_F (Selection, CountersByKindAndTheSelectedColour)
{
    auto& sel = s.GetSelection();
    TNoteOf grace (144, 0, 3);
    // The grace flag decides the counter: the note counts as a grace note and not as an ordinary
    // one.
    grace.Note().SetRhythm (CRawHead::kIsGrace, true);
    auto* g = Put (std::move (grace), 0, 0);
    g->SetColour (7);
    sel.ExtendBounds (*g, -1, &Cell (0, 0));
    EXPECT_EQ (sel.graceCount, 1);
    EXPECT_EQ (sel.noteCount, 0);
    // The selection holds the item's colour less one, so 7 is reported as 6.
    EXPECT_EQ (sel.selectedColour, 6);
    struct TCase
    {
        int code;
        // A pointer to a member lets the one loop read a different counter in each case.
        int CSelection::*counter;
    };
    // A rest is counted together with the notes.
    for (const auto& c : {TCase{ItemType::kRest, &CSelection::noteCount}, TCase{ItemType::kRawNote, &CSelection::rawNoteCount},
                          TCase{ItemType::kBeam, &CSelection::beamCount}, TCase{ItemType::kLyric, &CSelection::lyricCount},
                          TCase{ItemType::kGuitarFrame, &CSelection::frameCount}})
    {
        const int before = sel.*c.counter;
        auto* i = c.code == ItemType::kRawNote ? Put (TNoteOf (112, 0, 3), 0, 1) : Put (TItem (c.code, 0), 0, 1);
        sel.ExtendBounds (*i, -1, &Cell (0, 1));
        EXPECT_EQ (sel.*c.counter, before + 1) << c.code;
        EXPECT_TRUE (i->IsSelected());
    }
    // The grace note and the five items of the loop.
    EXPECT_EQ (sel.itemCount, 6);

    // A recount from the score finds the same.
    const auto kept = std::vector<int>{sel.noteCount, sel.graceCount, sel.rawNoteCount, sel.beamCount, sel.lyricCount,
                                       sel.frameCount, sel.itemCount};
    // Three counters are spoiled on purpose; the recount must restore them from the score and
    // leave the others right.
    sel.itemCount = sel.noteCount = sel.beamCount = 0;
    sel.CountItems();
    EXPECT_EQ (kept, (std::vector<int>{sel.noteCount, sel.graceCount, sel.rawNoteCount, sel.beamCount, sel.lyricCount,
                                       sel.frameCount, sel.itemCount}));
}

TEST_F (Selection, WholeNotesSelectEveryHeadAndOneHeadOnlyItself)
{
    TNoteOf chord (144, 0, 3);
    // The second head copies the first, and the size is set to cover both, so the stored item
    // holds two complete heads.
    chord.Note().headCount = 2;
    chord.Note().Head (1) = chord.Note().Head (0);
    chord.Note().size = (int16_t) (CRawNote::kFixedPart + 2 * sizeof (TNoteHead));
    auto* n = static_cast<CRawNote*> (Put (std::move (chord), 0, 0));
    s.GetSelection().ExtendBounds (*n, 1, &Cell (0, 0));
    EXPECT_FALSE (n->Head (0).IsSelected());
    EXPECT_TRUE (n->Head (1).IsSelected());
    // Selecting the whole note afterwards adds head 0, which the call for head 1 had left out.
    s.GetSelection().ExtendBounds (*n, CSelection::kWhole, &Cell (0, 0));
    EXPECT_TRUE (n->Head (0).IsSelected());
}

TEST_F (Selection, UpdateRectanglesMergePerPage)
{
    auto& sel = s.GetSelection();
    // The two areas on page 0 become their union: x runs from 10 to 60 and y from 10 to 50, so 50
    // wide and 40 high.
    sel.AddUpdateRect ({10, 10, 20, 20}, 0);
    sel.AddUpdateRect ({50, 40, 10, 10}, 0);
    sel.AddUpdateRect ({0, 0, 0, 30}, 1);  // no width
    sel.AddUpdateRect ({0, 0, 30, -1}, 1); // no height
    sel.AddUpdateRect ({5, 5, 5, 5}, 2);
    // Areas without width or height are dropped and make no entry for page 1. Only pages 0 and 2
    // are left.
    ASSERT_EQ (sel.GetUpdates().size(), 2u);
    EXPECT_EQ (sel.GetUpdates()[0].rect, juce::Rectangle<int> (10, 10, 50, 40));
    EXPECT_EQ (sel.GetUpdates()[1].page, 2);

    // RepaintUpdates sends the areas and keeps them, FlushUpdates sends them again and then
    // empties the list, so the recorder sees 2 + 2 repaints.
    sel.RepaintUpdates();
    EXPECT_EQ (repaints.size(), 2u);
    EXPECT_EQ (sel.GetUpdates().size(), 2u);
    sel.FlushUpdates();
    EXPECT_EQ (repaints.size(), 4u);
    EXPECT_TRUE (sel.GetUpdates().empty());
}

TEST_F (Selection, FlaggedCellsGiveMeasureTrackAndCellCounts)
{
    auto& sel = s.GetSelection();
    int first = 0, last = 0;
    // Without a flagged cell the call fails but still writes its outputs: kNone for the first and
    // 0 for the last, so a caller has to look at the result.
    EXPECT_FALSE (sel.GetBarRange (first, last));
    EXPECT_EQ (first, CSelection::kNone);
    EXPECT_EQ (last, 0);
    Cell (0, 3).staffSelected[0] = 1;
    // A different staff flag in another measure of the same track: two cells, but one track.
    Cell (0, 9).staffSelected[2] = 1;
    EXPECT_EQ (sel.GetSelectedCellCount(), 2);
    EXPECT_EQ (sel.GetSelectedTrackCount(), 1);
    Cell (2, 5).staffSelected[1] = 1;
    // The range runs over all tracks, from measure 3 to 9, with the cell of track 2 at measure 5
    // inside it.
    EXPECT_TRUE (sel.GetBarRange (first, last));
    EXPECT_EQ (first, 3);
    EXPECT_EQ (last, 9);
    EXPECT_EQ (sel.GetSelectedTrackCount(), 2);

    // Flagged cells alone give no track range; it needs the bounds that an item sets.
    EXPECT_FALSE (sel.GetTrackRange (first, last));
    sel.ExtendBounds (*Note (1, 0, 0, 0), -1, &Cell (1, 0));
    EXPECT_TRUE (sel.GetTrackRange (first, last));
    EXPECT_EQ (first, 1);
    EXPECT_EQ (last, 1);
}

TEST_F (Selection, SelectingACellFlagsItAndTakesItsItemsOfTheCurrentVoice)
{
    // Two notes in the same cell and staff but in different voices, so that the voice alone
    // decides which one is taken.
    Note (1, 2, 0, 0, 0, 0);
    Note (1, 2, 480, 256, 0, 1);
    s.GetCurrentPos().allVoices = false;
    s.GetCurrentPos().voice = 1;
    s.GetSelection().SelectCell (1, 2);
    EXPECT_EQ (s.GetSelection().itemCount, 1);
    // The cell is flagged on all four staves even though only the note of the current voice was
    // selected.
    EXPECT_EQ (std::vector<uint8_t> (std::begin (Cell (1, 2).staffSelected), std::end (Cell (1, 2).staffSelected)),
               std::vector<uint8_t> (4, 1));
    EXPECT_EQ (s.GetSelection().firstClock, 480);
    ASSERT_EQ (s.GetSelection().GetUpdates().size(), 1u);
    EXPECT_FALSE (s.GetSelection().GetUpdates()[0].rect.isEmpty());
    // A track or measure outside the score is ignored and leaves the counters as they were.
    s.GetSelection().SelectCell (7, 2); // no such track
    s.GetSelection().SelectCell (1, 40);
    EXPECT_EQ (s.GetSelection().itemCount, 1);
}

TEST_F (Selection, DeselectAllClearsItemsFlagsMeasureAndPageItemsAndRepaintsTheirPages)
{
    auto& sel = s.GetSelection();
    // With nothing selected, this must leave the bounds empty and ask for no repaint.
    sel.DeselectAll(); // nothing selected
    EXPECT_EQ (sel.itemCount, 0);
    EXPECT_EQ (sel.firstBar, CSelection::kNone);
    EXPECT_TRUE (repaints.empty());

    auto* a = Note (0, 1, 0, 0);
    auto* b = Note (2, 10, 0, 0);
    // The two notes lie on different pages, measure 1 on page 0 and measure 10 on page 1, so
    // clearing them has to redraw both.
    sel.AddItem (*a, -1, &Cell (0, 1), true);
    sel.AddItem (*b, -1, &Cell (2, 10), true);
    Cell (1, 6).staffSelected[0] = 1;
    TItem tempo (ItemType::kTempo, 0);
    auto* t = s.GetBars()[4].AddItem (*tempo.Bar());
    ASSERT_NE (t, nullptr);
    // A tempo belongs to the measure and not to a track's cell, so it has its own call, and the
    // bounds reach up to track 0, staff 0.
    sel.ExtendBoundsInBar (*t, s.GetBars()[4]);
    EXPECT_EQ (sel.firstTrack, 0);
    EXPECT_EQ (sel.firstStaff, 0);
    EXPECT_TRUE (t->IsSelected());
    sel.DeselectAll();
    EXPECT_FALSE (a->IsSelected());
    EXPECT_FALSE (b->IsSelected());
    EXPECT_FALSE (t->IsSelected());
    EXPECT_FALSE (Cell (1, 6).IsAnyStaffSelected());
    EXPECT_EQ (sel.itemCount, 0);
    EXPECT_EQ (sel.lastBar, -1);
    // The areas were sent and the list emptied, so none is left over for a later flush.
    EXPECT_TRUE (sel.GetUpdates().empty());
    const auto pages = RepaintsPerPage();
    EXPECT_EQ (pages.size(), 2u); // measures 1 and 10 lie on pages 0 and 1
    // For a map, count tells whether the page has an entry, so this allows more than one repaint
    // of a page.
    EXPECT_EQ (pages.count (0), 1u);
    EXPECT_EQ (pages.count (1), 1u);
}

// What a task's undo restores: items flagged selected and flagged cells, with counters
// and bounds from before or after the task. Resync takes both from the flags again.
TEST_F (Selection, ResyncTakesBoundsAndCountersFromWhatIsFlagged)
{
    auto& sel = s.GetSelection();
    auto* a = Note (1, 2, 480, 256, 1);
    auto* b = Note (2, 7, 960, 300);
    TItem tempo (ItemType::kTempo, 0);
    auto* t = s.GetBars()[4].AddItem (*tempo.Bar());
    ASSERT_NE (t, nullptr);
    // These calls set the items' flags only and leave the selection's counters and bounds alone,
    // which is the state Resync has to repair.
    a->Ops().Select (*a, kWholeItem);
    b->Ops().Select (*b, kWholeItem);
    t->Ops().Select (*t, kWholeItem);
    Cell (0, 9).staffSelected[2] = 1; // a flagged cell without items
    // Counters and bounds as a task left them: cleared.
    sel.Clear();
    sel.AddUpdateRect ({0, 0, 10, 10}, 1);
    sel.Resync();
    EXPECT_EQ (sel.itemCount, 3);
    EXPECT_EQ (sel.noteCount, 2);
    // The flagged cell supplies track 0 and measure 9, the notes supply track 2 and measure 2. The
    // staves are those of the outer tracks 0 and 2, so the note on staff 1 of track 1 doesn't
    // count.
    EXPECT_EQ (std::vector<int> ({sel.firstTrack, sel.lastTrack, sel.firstBar, sel.lastBar, sel.firstStaff, sel.lastStaff}),
               std::vector<int> ({0, 2, 2, 9, 0, 0}));
    // The first clock and slot come from the note in measure 2, the earliest flagged measure.
    EXPECT_EQ (sel.firstClock, 480);
    EXPECT_EQ (sel.firstSlot, 256);
    EXPECT_EQ (sel.lastClock, CSelection::kNoLastClock); // measure 9 is held by its flags alone
    EXPECT_EQ (sel.firstPage, 0);
    EXPECT_EQ (sel.lastPage, 1);
    EXPECT_EQ (sel.GetUpdates().size(), 1u); // the repaints still to come stay
    // Nothing is marked anew: what is no longer flagged leaves the counts.
    a->Ops().Deselect (*a, kWholeItem);
    t->Ops().Deselect (*t, kWholeItem);
    Cell (0, 9).staffSelected[2] = 0;
    // A wrong count shows that Resync starts from zero instead of adding to what it finds.
    sel.itemCount = 40;
    sel.Resync();
    EXPECT_EQ (sel.itemCount, 1);
    EXPECT_EQ (std::vector<int> ({sel.firstTrack, sel.lastTrack, sel.firstBar, sel.lastBar}),
               std::vector<int> ({2, 2, 7, 7}));
    EXPECT_FALSE (a->IsSelected());
    // With the last flag gone the bounds return to their empty values.
    b->Ops().Deselect (*b, kWholeItem);
    sel.Resync();
    EXPECT_EQ (sel.itemCount, 0);
    EXPECT_EQ (sel.firstBar, CSelection::kNone);
    EXPECT_EQ (sel.lastTrack, -1);
}

TEST_F (Selection, BoundsPastTheScoreAfterDeletionsAreHeldToIt)
{
    auto& sel = s.GetSelection();
    auto* a = Note (0, 10, 0, 0);
    sel.ExtendBounds (*a, -1, &Cell (0, 10));
    sel.ExtendBounds (*Note (2, 11, 0, 0), -1, &Cell (2, 11));
    s.DeleteBars (4, 8); // measures 4..11 go; the bounds still name 10 and 11
    // The higher track goes first, so that index 1 still names the track meant by the next call.
    s.DeleteTrack (2);
    s.DeleteTrack (1);
    sel.CountItems();
    // Twelve measures less eight leaves four, so the last bound comes down to 3. Nothing selected
    // survives, and the counters and first item agree.
    EXPECT_EQ (sel.lastBar, s.GetBars().Count() - 1);
    EXPECT_EQ (sel.lastTrack, 0);
    EXPECT_EQ (sel.itemCount, 0);
    EXPECT_EQ (sel.FirstSelectedItem(), nullptr);

    // Both ends now lie past the four measures left, and a false item count makes the selection
    // look filled.
    sel.firstBar = 30;
    sel.lastBar = 40;
    sel.itemCount = 2;
    EXPECT_EQ (sel.CountItems(), nullptr);
    // The same stale state is set up again, so DeselectAll meets it directly and not after
    // CountItems.
    sel.firstBar = 30;
    sel.lastBar = 40;
    sel.itemCount = 2;
    sel.DeselectAll();
    EXPECT_EQ (sel.itemCount, 0);

    // With no tracks or measures at all, the calls must return without reaching for a first cell.
    CScore empty;
    empty.GetSelection().Init (&empty);
    EXPECT_EQ (empty.GetSelection().CountItems(), nullptr);
    int first = 0, last = 0;
    EXPECT_FALSE (empty.GetSelection().GetBarRange (first, last));
    empty.GetSelection().SelectTrackRange (0, 0, 3, 8, false);
    EXPECT_EQ (empty.GetSelection().itemCount, 0);
}

TEST_F (Selection, SelectBetweenTakesTheClockWindowAcrossTracksAndMeasures)
{
    struct TCase
    {
        int track, bar, clock;
        bool in;
    };
    // The window includes its start and excludes its end: 480 in measure 2 and 959 in measure 4
    // are in, 240 and 960 are out. In a measure between the ends any clock counts, as 1800 in
    // measure 3 shows, but track 2 lies outside.
    const TCase cases[] = {{0, 2, 240, false}, {0, 2, 480, true}, {1, 3, 0, true},  {1, 3, 1800, true},
                           {1, 4, 0, true},    {1, 4, 959, true}, {1, 4, 960, false}, {2, 3, 0, false}};
    std::vector<CBarItem*> items;
    for (const auto& c : cases)
        Note (c.track, c.bar, c.clock, c.clock * 1024 / 1920);
    s.GetSelection().SelectBetween ({0, 2, 480}, {1, 4, 960});
    for (const auto& c : cases)
    {
        CBarItem* found = nullptr;
        // The note is looked up again by clock, which is unique within each of these cells.
        for (auto* i : LiveOf (Cell (c.track, c.bar), 144))
            if (i->clock == c.clock)
                found = i;
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found->IsSelected(), c.in) << c.track << " " << c.bar << " " << c.clock;
    }
    // Of the eight notes, five are marked as inside the window.
    EXPECT_EQ (s.GetSelection().itemCount, 5);
    EXPECT_TRUE (s.GetSelection().valid);
    // Selected items are not counted twice.
    s.GetSelection().SelectBetween ({0, 2, 480}, {1, 4, 960});
    EXPECT_EQ (s.GetSelection().itemCount, 5);
    // The first selected item is the note at the window's start, in track 0, measure 2.
    EXPECT_EQ (s.GetSelection().FirstSelectedItem()->clock, 480);
}

TEST_F (Selection, ClearKeepsTheAnchorAndInitTheFilterDefaults)
{
    auto& sel = s.GetSelection();
    TScorePos p;
    p.track = 2;
    p.bar = 7;
    p.clock = 100;
    p.slot = 60;
    sel.SetAnchor (p);
    // The position is saved in the order track, measure, clock, slot, so index 3 holds the slot,
    // 60.
    sel.SavePosition (p);
    sel.SetMode (CSelection::kModeSkipBand);
    sel.rubberBand = {1, 2, 3, 4};
    // Clear drops the mode and the rubber band but keeps the anchor and the saved position; Init
    // resets the saved position as well.
    sel.Clear();
    EXPECT_TRUE (sel.HasAnchor());
    EXPECT_EQ (sel.anchor.bar, 7);
    EXPECT_EQ (sel.savedPosition[3], 60);
    EXPECT_EQ (sel.GetMode(), 0);
    EXPECT_EQ (sel.rubberBand.getWidth(), 0);

    // A least velocity of 0 marks the filters as not yet set, so Init fills in the defaults, for
    // the find settings too. Afterwards it is 1, and the next Init leaves the settings alone.
    SelectionState().noteFilter.velocityMin = 0;
    SelectionState().find.pitchMax = 60;
    sel.Init (&s);
    EXPECT_EQ (SelectionState().noteFilter.velocityMin, 1);
    EXPECT_EQ (SelectionState().find.pitchMax, 127);
    EXPECT_EQ (sel.savedPosition[0], 0);
    SelectionState().find.pitchMax = 60; // a set filter stays
    sel.Init (&s);
    EXPECT_EQ (SelectionState().find.pitchMax, 60);
}
} // namespace

namespace
{
TEST_F (Selection, ThePlayRangeRunsFromTheFirstItemToTheEndOfTheLastMeasure)
{
    int sb = -1, sc = -1, eb = -1, ec = -1;
    // With nothing selected there is no range to play.
    EXPECT_FALSE (SelectionPlayRange (s, sb, sc, eb, ec));
    s.GetSelection().ExtendBounds (*Note (0, 3, 480, 256), -1, &Cell (0, 3));
    s.GetSelection().ExtendBounds (*Note (1, 6, 0, 0), -1, &Cell (1, 6));
    ASSERT_TRUE (SelectionPlayRange (s, sb, sc, eb, ec));
    // The start is the first item's own clock, but the end is the end of the last measure: the
    // item in measure 6 stands at clock 0, yet the range runs to 1920.
    EXPECT_EQ (std::vector<int> ({sb, sc, eb, ec}), std::vector<int> ({3, 480, 6, 1920}));
    s.GetSelection().DeselectAll();
    // A cell has no clock of its own, so the range covers its whole measure, from 0 to 1920.
    Cell (2, 8).staffSelected[0] = 1; // a flagged cell alone
    ASSERT_TRUE (SelectionPlayRange (s, sb, sc, eb, ec));
    EXPECT_EQ (std::vector<int> ({sb, sc, eb, ec}), std::vector<int> ({8, 0, 8, 1920}));
    // A selection that isn't valid gives no range, even though the cell is still flagged.
    s.GetSelection().valid = false;
    EXPECT_FALSE (SelectionPlayRange (s, sb, sc, eb, ec));
}
} // namespace
