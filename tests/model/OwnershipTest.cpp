// Ownership of the heap parts of model objects. Run under AddressSanitizer, any shared
// buffer, double free or leak in these moves and copies fails the suite.

#include "ModelTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Ownership : public ModelTest
{
};

// Puts a distinct item into every cell and measure of a score.
void Fill (CScore& score)
{
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
        {
            TItem item (20, cell.GetIndex() * 10 + track.GetIndex());
            ASSERT_NE (cell.Items().InsertItemSorted (*item), nullptr);
        }
    for (auto& bar : score.GetBars())
    {
        TItem text (29, bar.GetIndex() + 1);
        ASSERT_NE (bar.AddItem (*text), nullptr);
    }
}

int CountCells (CScore& score)
{
    int n = 0;
    for (auto& t : score.GetTracks())
        for (auto& c : t.Cells())
            n += c.CountItems();
    return n;
}
} // namespace

TEST_F (Ownership, CopiesOfTracksMeasuresAndSystemsShareNothingWithTheScore)
{
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (3, 9, 4, 2);
    Fill (*score);
    score->GetLines()[0].AddBracket (1, 0, 3);

    // Snapshots as undo keeps them.
    CTrackArray trackSnapshot = score->GetTracks();
    CBarArray barSnapshot = score->GetBars();
    CLineArray lineSnapshot = score->GetLines();
    CPageArray pageSnapshot = score->GetPages();

    // Change the live score: every buffer grows, staves change, a track goes.
    for (auto& t : score->GetTracks())
        for (auto& c : t.Cells())
        {
            TItem more (18, 1);
            c.Items().InsertItemSorted (*more);
        }
    for (auto& b : score->GetBars())
        b.FreeOwned();
    score->GetLines()[0].GetStaff (0)->brackets[0] = {};
    score->GetLines()[0].DeleteStaff (1);
    score->GetTracks().Remove (0);

    // The snapshots still hold the old state, in buffers of their own.
    ASSERT_EQ (trackSnapshot.Count(), 3);
    for (auto& t : trackSnapshot)
        for (auto& c : t.Cells())
        {
            EXPECT_EQ (Codes (c.Items()), std::vector<int>{20});
            EXPECT_EQ (c.Items().FirstLive()->clock, c.GetIndex() * 10 + t.GetIndex());
        }
    for (auto& b : barSnapshot)
        EXPECT_EQ (Codes (b.Items()), (std::vector<int>{9, 29})) << b.GetIndex();
    EXPECT_EQ (lineSnapshot[0].numStaves, 3);
    EXPECT_EQ (lineSnapshot[0].GetStaff (0)->brackets[0].type, 1);
    EXPECT_EQ (pageSnapshot.Count(), score->GetPages().Count());

    // Undo exchanges the snapshots with the live arrays.
    std::swap (score->GetTracks(), trackSnapshot);
    std::swap (score->GetBars(), barSnapshot);
    std::swap (score->GetLines(), lineSnapshot);
    score->Renumber();
    EXPECT_EQ (CountCells (*score), 27);
    EXPECT_TRUE (score->CheckStructure().wasOk()) << score->CheckStructure().getErrorMessage();
    score->FreeContents();
}

TEST_F (Ownership, ArraysMoveElementsWithoutFreeingWhatTheyOwn)
{
    CScore score;
    score.BuildEmpty (2, 3);
    Fill (score);
    auto& cells = score.GetTracks()[0].Cells();

    // Growing moves every cell; inserting and removing in the middle moves the rest.
    for (int i = 0; i < 200; ++i)
    {
        CTrkBar cell;
        cell.Init (&score);
        TItem item (20, 1000 + i);
        cell.Items().InsertItemSorted (*item);
        cells.Insert (1, std::move (cell));
    }
    cells.Remove (0);
    cells.RemoveRange (50, 100);
    CTrkBar taken = cells.RemoveAndReturn (0);
    EXPECT_EQ (taken.Items().FirstLive()->clock, 1000 + 199);
    cells.Move (0, cells.Count() - 1);
    cells.InsertCopies (3, taken, 4);
    cells.Resize (10);
    cells.Renumber();
    ASSERT_EQ (cells.Count(), 10);
    for (int i = 0; i < cells.Count(); ++i)
    {
        EXPECT_EQ (cells[i].GetIndex(), i);
        EXPECT_EQ (cells[i].IsLast(), i == 9);
    }
    // Copies made by InsertCopies are independent of the cell they came from.
    cells[3].Items().FirstLive()->clock = 7;
    EXPECT_EQ (cells[4].Items().FirstLive()->clock, 1000 + 199);
    EXPECT_EQ (taken.Items().FirstLive()->clock, 1000 + 199);
}

TEST_F (Ownership, FreeOwnedBeforeRemovalReleasesOnce)
{
    CLineArray lines;
    CScore score;
    for (int i = 0; i < 3; ++i)
    {
        CLine line;
        line.Init (&score, 4);
        lines.Add (std::move (line));
    }
    lines[1].FreeOwned();
    EXPECT_FALSE (lines[1].HasStaffArray());
    CLine removed = lines.RemoveAndReturn (1);
    EXPECT_EQ (removed.GetStaff (0), nullptr);
    CLine second = lines.RemoveAndReturn (0);
    EXPECT_EQ (second.GetStaffArray()->Count(), 4);
    EXPECT_EQ (lines.Count(), 1);
}

TEST_F (Ownership, AssignToKeepsTargetIndexAndLastBitAndCopiesTheRest)
{
    CScore score;
    score.BuildEmpty (1, 8);
    auto& fifth = score.GetBars()[4];
    fifth.SetSelected (true);
    fifth.tempo = 6000;
    TItem text (29, 240);
    fifth.AddItem (*text);
    auto& last = score.GetBars()[7];
    ASSERT_TRUE (last.IsLast());

    ASSERT_TRUE (fifth.AssignTo (last));
    EXPECT_EQ (last.GetIndex(), 7);
    EXPECT_TRUE (last.IsLast());
    EXPECT_TRUE (last.IsSelected());
    EXPECT_EQ (last.tempo, 6000);
    EXPECT_EQ (Codes (last.Items()), (std::vector<int>{9, 29}));
    EXPECT_NE (last.Items().Data(), fifth.Items().Data());
    EXPECT_EQ (last.GetBeatChart()->type, 9);

    // A track assignment gives the target cells of its own.
    score.AppendTrack();
    TItem dyn (20, 0);
    score.GetTracks()[0].GetTrkBar (0)->Items().InsertItemSorted (*dyn);
    ASSERT_TRUE (score.GetTracks()[0].AssignTo (score.GetTracks()[1]));
    EXPECT_EQ (score.GetTracks()[1].GetIndex(), 1);
    score.GetTracks()[1].GetTrkBar (0)->Items().FirstLive()->clock = 99;
    EXPECT_EQ (score.GetTracks()[0].GetTrkBar (0)->Items().FirstLive()->clock, 0);
}

TEST_F (Ownership, DocumentsAreCreatedCopiedInsertedRemovedAndDestroyed)
{
    std::vector<std::unique_ptr<CScore>> open;
    for (int d = 0; d < 4; ++d)
    {
        auto score = std::make_unique<CScore>();
        score->BuildEmpty (2 + d, 5 + d, 3, 2);
        Fill (*score);
        score->MakeCurrent();
        open.push_back (std::move (score));
    }
    // Move a whole model from one document into another, then copy one back.
    auto& a = *open[0];
    auto& b = *open[1];
    CTrackArray saved = a.GetTracks();
    a.GetTracks() = std::move (b.GetTracks());
    b.GetTracks() = saved;
    a.GetBars().Insert (0, b.GetBars()[0]);
    a.GetBars().Remove (0);
    open.erase (open.begin() + 2);
    EXPECT_EQ (Model().shownScore, open.back().get());
    open.back().reset();
    EXPECT_EQ (Model().shownScore, nullptr);
    EXPECT_EQ (Model().fullScore, nullptr);
    open.clear();
}
