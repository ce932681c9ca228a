#include "NoteFixture.h"

#include "model/Line.h"
#include "model/Selection.h"
#include "model/SelectionState.h"
#include "model/Staff.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Two tracks, eight measures of 4/4 in systems of four, laid out; a quarter note on every
// beat of every cell.
class InteractiveSelection : public ModelTest
{
protected:
    CScore s;
    CSelection& sel = s.GetSelection();

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (2, 8, 4, 4);
        Model().shownScore = &s;
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 8; ++b)
                for (int c = 0; c < 1920; c += 480)
                    s.GetTrkBar (t, b)->Items().InsertItemSorted (*TNoteOf (144, c, 3, 67, -1, 0, c * 1024 / 1920).Bar());
        s.Relayout();
        sel.Init (&s);
    }
    CBarItem* NoteAt (int t, int b, int clock)
    {
        for (auto* n : LiveOf (*s.GetTrkBar (t, b), 144))
            if (n->clock == clock)
                return n;
        return nullptr;
    }
    // The selected notes as (track, measure, clock).
    std::vector<std::array<int, 3>> Selected()
    {
        std::vector<std::array<int, 3>> out;
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 8; ++b)
                for (auto* n : LiveOf (*s.GetTrkBar (t, b), 144))
                    if (n->IsSelected())
                        out.push_back ({t, b, n->clock});
        return out;
    }
    // A press right of the staff start (not in the name area) of the current track.
    TClickInput Click (int clicks, bool shift = false, bool ctrl = false)
    {
        TClickInput in;
        in.clickCount = clicks;
        in.shift = shift;
        in.ctrl = ctrl;
        auto* line = s.GetCurrentPos().linePtr;
        in.press = {line->GetStaff (s.GetCurrentPos().track)->GetLeftX (TStaffFrame (*line)) + 400, 0};
        return in;
    }
    void GoTo (int t, int b, int clock)
    {
        s.SetCurrent (t, b, clock);
        s.GetCurrentPos().staff = 0;
        s.GetCurrentPos().item = nullptr;
    }
};

// With mirrored margins the staves of an odd page start from another edge: a double click
// just right of a staff's start there is on the staff, and one just left of it beside the
// staff.
TEST_F (InteractiveSelection, ADoubleClickAtTheStaffStartOfAnOddPageMeetsItsOwnEdge)
{
    auto paper = s.GetPaper();
    paper.leftMargin = 900;
    paper.rightMargin = 300;
    paper.marginType = 1;
    s.SetPaper (paper);
    GoTo (0, 4, 0);
    auto* line = s.GetCurrentPos().linePtr;
    ASSERT_NE (line, nullptr);
    const int page = line->GetPageIndex();
    line->SetPageIndex (1);
    auto* staff = line->GetStaff (0);
    const int left = staff->GetLeftX (TStaffFrame (*line));
    const int shift = std::abs (staff->GetLeftX (TStaffFrame (&s, line, 0)) - left);
    ASSERT_GT (shift, 8);
    const auto doubleClickAt = [&] (int x)
    {
        GoTo (0, 4, 0);
        sel.DeselectAll();
        TClickInput in;
        in.clickCount = 2;
        in.press = {x, 0};
        sel.FinishClick (in);
        return Selected();
    };
    const auto on = doubleClickAt (left + shift / 2), beside = doubleClickAt (left - shift / 2);
    ASSERT_NE (on, beside);
    line->SetPageIndex (page);
}

TEST_F (InteractiveSelection, AShiftClickSelectsFromTheAnchorToTheClickAcrossTracks)
{
    GoTo (0, 2, 480);
    sel.FinishClick (Click (1));
    ASSERT_TRUE (sel.HasAnchor());
    EXPECT_EQ (sel.anchor.bar, 2);
    GoTo (1, 3, 960);
    sel.FinishClick (Click (1, true));
    std::vector<std::array<int, 3>> expected;
    for (int t = 0; t < 2; ++t)
    {
        for (int c : {480, 960, 1440})
            expected.push_back ({t, 2, c});
        for (int c : {0, 480})
            expected.push_back ({t, 3, c});
    }
    EXPECT_EQ (Selected(), expected);
    EXPECT_EQ (sel.itemCount, 10);
    EXPECT_EQ (sel.firstTrack, 0);
    EXPECT_EQ (sel.lastTrack, 1);
    EXPECT_EQ (sel.firstBar, 2);
    EXPECT_EQ (sel.lastBar, 3);
    // The anchor stays for the next shift click; the current position is the range start.
    EXPECT_EQ (sel.anchor.bar, 2);
    EXPECT_EQ (s.GetCurrentPos().bar, 2);
    EXPECT_EQ (s.GetCurrentPos().clock, 480);

    // A shift click back before the anchor runs from the click to the anchor.
    GoTo (0, 1, 1440);
    sel.FinishClick (Click (1, true));
    EXPECT_EQ (Selected(), (std::vector<std::array<int, 3>>{{0, 1, 1440}, {0, 2, 0}}));
}

TEST_F (InteractiveSelection, AShiftClickWithoutAnchorDoesNothingAndControlAddsToTheSelection)
{
    GoTo (0, 1, 0);
    sel.SetClickInput (Click (1, true));
    sel.SelectRange (-1, -1, false);
    EXPECT_TRUE (Selected().empty());

    GoTo (0, 1, 0);
    sel.FinishClick (Click (1));
    GoTo (0, 1, 960);
    sel.FinishClick (Click (1, true));
    EXPECT_EQ (Selected(), (std::vector<std::array<int, 3>>{{0, 1, 0}, {0, 1, 480}}));

    // Another range with control held keeps the first.
    sel.SetAnchor ([&] { GoTo (1, 5, 0); return s.GetCurrentPos(); }());
    GoTo (1, 5, 480);
    sel.FinishClick (Click (1, true, true));
    EXPECT_EQ (Selected(), (std::vector<std::array<int, 3>>{{0, 1, 0}, {0, 1, 480}, {1, 5, 0}}));
    // Without control the new range replaces it.
    sel.SetAnchor ([&] { GoTo (1, 6, 0); return s.GetCurrentPos(); }());
    GoTo (1, 6, 480);
    sel.FinishClick (Click (1, true));
    EXPECT_EQ (Selected(), (std::vector<std::array<int, 3>>{{1, 6, 0}}));
}

TEST_F (InteractiveSelection, ADoubleClickSelectsTheWholeCellWithItsStaffFlag)
{
    GoTo (0, 0, 0);
    sel.FinishClick (Click (1));
    GoTo (1, 4, 960);
    sel.FinishClick (Click (2));
    EXPECT_EQ (Selected(), (std::vector<std::array<int, 3>>{{1, 4, 0}, {1, 4, 480}, {1, 4, 960}, {1, 4, 1440}}));
    auto* cell = s.GetTrkBar (1, 4);
    EXPECT_EQ (cell->staffSelected[0], 1);
    EXPECT_EQ (cell->staffSelected[1], 0);
    EXPECT_EQ (sel.GetSelectedCellCount(), 1);
    EXPECT_EQ (sel.anchor.bar, 4);
    EXPECT_EQ (sel.anchor.clock, 0);

    // All staves of the cell for the all-staves position.
    GoTo (0, 6, 0);
    s.GetCurrentPos().staff = CTrkBar::kAllStaves;
    sel.FinishClick (Click (2));
    EXPECT_EQ (std::vector<uint8_t> (std::begin (s.GetTrkBar (0, 6)->staffSelected),
                                     std::end (s.GetTrkBar (0, 6)->staffSelected)),
               std::vector<uint8_t> (4, 1));
    EXPECT_FALSE (s.GetTrkBar (1, 4)->IsAnyStaffSelected());
}

TEST_F (InteractiveSelection, AShiftDoubleClickWithAnEndSelectsWholeMeasuresAcrossTracks)
{
    GoTo (0, 1, 480);
    sel.FinishClick (Click (2)); // the cell of track 0, measure 1, and the stored range
    GoTo (1, 3, 0);
    sel.SetClickInput (Click (2, true));
    sel.SelectRange (1, 3, true); // what the linear track view passes: the end track and measure
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ (s.GetTrkBar (t, b)->staffSelected[0] != 0, b >= 1 && b <= 3) << t << " " << b;
    EXPECT_EQ (Selected().size(), 24u);
    EXPECT_EQ (sel.firstTrack, 0);
    EXPECT_EQ (sel.lastTrack, 1);
    EXPECT_EQ (sel.firstBar, 1);
    EXPECT_EQ (sel.lastBar, 3);
    EXPECT_EQ (SelectionState().range.toBar, 3);
}

TEST_F (InteractiveSelection, ADoubleClickLeftOfTheStaffSelectsTheTrack)
{
    GoTo (1, 2, 0);
    auto in = Click (2);
    in.press.x = 0;
    sel.FinishClick (in);
    EXPECT_EQ (Selected().size(), 32u);
    EXPECT_EQ (Selected().front()[0], 1);
    EXPECT_EQ (sel.GetSelectedTrackCount(), 1);
    EXPECT_EQ (sel.firstBar, 0);
    EXPECT_EQ (sel.lastBar, 7);
}

TEST_F (InteractiveSelection, TheRubberBandSelectsWhatItMeetsUnlessTheModeSkipsIt)
{
    GoTo (0, 1, 0);
    auto* a = NoteAt (0, 1, 480);
    auto* b = NoteAt (0, 1, 960);
    const auto band = sel.ItemRect (*a, s.GetTrkBar (0, 1)).getUnion (sel.ItemRect (*b, s.GetTrkBar (0, 1)));
    ASSERT_FALSE (band.isEmpty());
    auto in = Click (1);
    in.dragRect = band;
    sel.SetMode (CSelection::kModeSkipBand);
    sel.FinishClick (in);
    EXPECT_TRUE (Selected().empty());
    EXPECT_EQ (sel.GetMode(), 0);

    sel.FinishClick (in);
    EXPECT_EQ (Selected(), (std::vector<std::array<int, 3>>{{0, 1, 480}, {0, 1, 960}}));
    EXPECT_EQ (sel.itemCount, 2);
    EXPECT_EQ (sel.rubberBand.getWidth(), 0);
    EXPECT_FALSE (sel.GetUpdates().empty()); // handed to the panes, not cleared
    EXPECT_EQ (s.GetCurrentPos().track, 0);
    EXPECT_EQ (s.GetCurrentPos().bar, 1);
}
} // namespace
