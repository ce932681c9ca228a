// The document: defaults, current document and the process-wide pointers it leaves.

#include "ModelTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Holds no document of its own: the tests create theirs locally, since several of them check what
// constructing, showing and destroying one does to the shared pointers.
class Score : public ModelTest
{
};
} // namespace

TEST_F (Score, NewDocumentDefaults)
{
    CScore score;
    EXPECT_EQ (score.GetMinMulti(), 3);
    EXPECT_EQ (score.GetMaxMulti(), 16);
    EXPECT_EQ (score.GetMinBarsPerSystem(), 2);
    EXPECT_EQ (score.GetMaxBarsPerSystem(), 4);
    EXPECT_EQ (score.GetMinSystemsPerPage(), 2);
    EXPECT_EQ (score.GetMaxSystemsPerPage(), 9);
    EXPECT_EQ (score.GetPaper().width, 10200);
    EXPECT_EQ (score.GetPaper().height, 13200);
    for (int m : {score.GetPaper().topMargin, score.GetPaper().leftMargin, score.GetPaper().bottomMargin, score.GetPaper().rightMargin})
        EXPECT_EQ (m, 600);
    EXPECT_EQ (score.GetStoredPrintPct(), 85);
    EXPECT_EQ (score.GetPageZoom(), 100);
    EXPECT_EQ (score.GetScrollLine().GetSize(), 140);
    EXPECT_FALSE (score.GetScrollLine().HasStaffArray());
    EXPECT_EQ (score.GetTitleBlock (0).fonts[0].size, 24);
    EXPECT_EQ (score.GetTitleBlock (0).fonts[0].style, 1);
    // This size follows the font table's default text font, so it is compared with the table and
    // not with a fixed number like the 24 above.
    EXPECT_EQ (score.GetTitleBlock (1).fonts[1].size, FontTable().defaultTextFont.size - 2);
    EXPECT_EQ (score.GetTitleBlock (1).extra, 1200);
    EXPECT_EQ (score.GetEngraver(), DefaultEngraverSettings());
    EXPECT_GT (score.GetCreatedTime(), 0);
}

TEST_F (Score, EmptyUnlessTracksAndMeasures)
{
    CScore score;
    EXPECT_TRUE (score.IsEmpty());
    score.AppendTrack();
    EXPECT_TRUE (score.IsEmpty());
    // The opposite half of the condition: measures without a track still count as empty, just as a
    // track without measures does.
    CScore bars;
    bars.AppendBar();
    EXPECT_TRUE (bars.IsEmpty());
    score.AppendBar();
    EXPECT_FALSE (score.IsEmpty());
    // Appending a measure also gives the existing track a cell for it, so tracks and measures stay
    // the same length.
    EXPECT_EQ (score.GetTracks()[0].Cells().Count(), 1);
}

TEST_F (Score, IndexAccessorsTakeMinusOneForTheCurrent)
{
    CScore score;
    score.BuildEmpty (2, 5);
    score.GetCurrentPos().track = 1;
    score.GetCurrentPos().bar = 3;
    // On the score, -1 stands for the current track or measure. On a track or on the measure array
    // it is merely out of range and gives null, as the last three checks show.
    EXPECT_EQ (score.GetTrack (-1), &score.GetTracks()[1]);
    EXPECT_EQ (score.GetBar (-1), &score.GetBars()[3]);
    EXPECT_EQ (score.GetTrkBar (-1, -1), score.GetTracks()[1].GetTrkBar (3));
    EXPECT_EQ (score.GetTrack (2), nullptr);
    EXPECT_EQ (score.GetBar (5), nullptr);
    EXPECT_EQ (score.GetTracks()[0].GetTrkBar (-1), nullptr);
    EXPECT_EQ (score.GetTracks()[0].GetTrkBar (5), nullptr);
    EXPECT_EQ (score.GetBars().GetAt (-1), nullptr);
}

TEST_F (Score, CurrentDocumentDestroyedLeavesThePointersCleared)
{
    // Held by pointer so that the test can destroy it and then look at what is left in Model().
    auto score = std::make_unique<CScore>();
    score->BuildEmpty (2, 4);
    score->MakeCurrent();
    EXPECT_EQ (Model().shownScore, score.get());
    // With no full score set, a document that becomes current is its own full score, so its
    // destructor has two pointers to clear.
    EXPECT_EQ (Model().fullScore, score.get());
    score.reset();
    EXPECT_EQ (Model().shownScore, nullptr);
    EXPECT_EQ (Model().fullScore, nullptr);
}

TEST_F (Score, PartViewNamesItsFullScore)
{
    CScore full;
    auto part = std::make_unique<CScore>();
    // The full score is named before MakeCurrent, which publishes both pointers. Destroying the
    // part then clears just the one that refers to it, because the full score is still alive.
    part->SetFullScore (&full);
    part->MakeCurrent();
    EXPECT_EQ (Model().shownScore, part.get());
    EXPECT_EQ (Model().fullScore, &full);
    part.reset();
    EXPECT_EQ (Model().shownScore, nullptr);
    EXPECT_EQ (Model().fullScore, &full);
}

TEST_F (Score, DestroyingAnotherDocumentKeepsTheStoredFontTable)
{
    CScore shown;
    shown.MakeCurrent();
    // Set by hand, so the test decides which document owns the table in use.
    FontTable().storedFonts = &shown.GetStoredFonts();
    {
        CScore other;
    }
    // A destructor may clear the shared pointer only when it refers to that document's own fonts;
    // clearing it regardless would cut off the document on show.
    EXPECT_EQ (FontTable().storedFonts, &shown.GetStoredFonts());
    auto own = std::make_unique<CScore>();
    FontTable().storedFonts = &own->GetStoredFonts();
    own.reset();
    EXPECT_EQ (FontTable().storedFonts, nullptr);
}

TEST_F (Score, MemoryEstimateCountsRecordsAndBuffers)
{
    CScore score;
    score.BuildEmpty (2, 3, 3, 1);
    // Two tracks, three measures and one each of the two smaller records add 11952 + 720 + 200 +
    // 140 = 13012 bytes to the document itself. The 2 * 3 cells then add one header each, even
    // though they hold no items.
    const int64_t base = (int64_t) sizeof (CScore) + 5976 * 2 + 240 * 3 + 200 * 1 + 140 * 1;
    EXPECT_EQ (score.EstimateMemorySize(), base + 6 * kBarItemHeaderSize);
}

TEST_F (Score, SystemStaffAccess)
{
    CScore score;
    score.BuildEmpty (3, 4, 4, 1);
    CLine& line = score.GetLines()[0];
    // Staff numbers out of range are clamped to the nearest staff, not refused: 500 gives the last
    // of three and -5 the first. Callers therefore get no null to tell them of a bad index.
    EXPECT_EQ (line.GetStaff (500), line.GetStaff (2));
    EXPECT_EQ (line.GetStaff (-5), line.GetStaff (0));
    for (int i = 0; i < 3; ++i)
        line.GetStaff (i)->SetVisible (false);
    // With every staff hidden, both visible lookups fall back to staff 0.
    EXPECT_EQ (line.GetStaff (CLine::kFirstVisible), line.GetStaff (0));
    EXPECT_EQ (line.GetStaff (CLine::kLastVisible), line.GetStaff (0));
    line.GetStaff (1)->SetVisible (true);
    EXPECT_EQ (line.GetStaff (CLine::kLastVisible), line.GetStaff (1));
    EXPECT_EQ (line.GetStaff (2)->GetDistance(), score.GetEngraver().staffSpace);
    EXPECT_EQ (line.GetStaff (0)->GetDistance(), 0);
    EXPECT_TRUE (line.GetStaff (2)->IsLast());
    EXPECT_EQ (score.GetBars()[2].GetLine(), &line);
}

TEST_F (Score, Brackets)
{
    CScore score;
    score.BuildEmpty (6, 1, 1, 1);
    CLine& line = score.GetLines()[0];
    // The end staff is exclusive: this bracket covers staves 0 to 5 and the next one staves 2 to
    // 4. The second starts where column 0 is already taken, so it goes into column 1.
    line.AddBracket (2, 0, 6);
    line.AddBracket (1, 2, 5);
    const auto& brace = line.GetStaff (2)->brackets[1];
    EXPECT_EQ (brace.type, 1);
    EXPECT_EQ (brace.width, 112);
    // A further column is placed to the left of the one before it by its own width, here 112.
    EXPECT_EQ (brace.hOffset, line.GetStaff (2)->brackets[0].hOffset - 112);
    EXPECT_EQ (line.GetStaff (3)->brackets[1].type, TBracket::kPlaceholder);
    EXPECT_TRUE (line.IsStaffBracketed (4));
    // Two brackets on staff 2 alone fill columns 2 and 3, the last free ones.
    for (int k = 0; k < 2; ++k)
        line.AddBracket (3, 2, 3);
    line.AddBracket (4, 2, 3); // all four columns in use: nothing added
    int used = 0;
    for (const auto& b : line.GetStaff (2)->brackets)
        used += b.type != 0;
    // The count takes in the column occupied by the outer bracket, which starts higher up at staff
    // 0. Type 3 in the last column shows that the fifth bracket did not overwrite the fourth.
    EXPECT_EQ (used, 4);
    EXPECT_EQ (line.GetStaff (2)->brackets[3].type, 3);
}

TEST_F (Score, StaffSizes)
{
    CStaff staff;
    staff.Init();
    // The scale is held between 0 and 250, so 300 becomes 250 and -5 becomes 0.
    staff.SetScalePct (300);
    EXPECT_EQ (staff.GetScale(), 250);
    staff.SetScalePct (-5);
    EXPECT_EQ (staff.GetScale(), 0);
    staff.SetPointSize (30);
    EXPECT_EQ (staff.spaceSize, 120);
    EXPECT_EQ (staff.fontSize, 22);
    EXPECT_EQ (staff.vOffset, 700 + 400);
    EXPECT_EQ (staff.GetHighestLine(), 10);
    EXPECT_EQ (staff.GetLowestLine(), 6);
}

TEST_F (Score, HeaderCodes)
{
    EXPECT_EQ (ExpandHeaderCodes ("Page #P of #L", 3, 5, "d", "t"), "Page 3 of 5");
    // A # that starts no known code is copied as it stands, also at the very end of the text,
    // where no letter follows.
    EXPECT_EQ (ExpandHeaderCodes ("#D #T #X #", 1, 1, "1 Jan", "12:00"), "1 Jan 12:00 #X #");
    // The date looks like a code here, but the text has no #D, so just the page number comes out.
    EXPECT_EQ (ExpandHeaderCodes ("#P", 1, 1, "#P", ""), "1");
}

TEST_F (Score, BracketsFollowStavesThatAreDeletedInsertedAndMoved)
{
    CScore score;
    score.BuildEmpty (5, 1, 1, 1);
    CLine& line = score.GetLines()[0];
    line.AddBracket (2, 1, 4); // staves 1..3
    auto bracketAt = [&line] (int staff) { return line.GetStaff (staff)->brackets[0]; };

    // Deleting the first staff of the bracket moves it down, one staff shorter.
    line.RemoveStaffFromBrackets (1);
    // RemoveStaffFromBrackets comes first, as its index refers to the staff while it is still in
    // the array. The span counts the staves after the first: staves 1 to 3 have span 2, and after
    // the deletion it is 1.
    line.DeleteStaff (1);
    EXPECT_EQ (bracketAt (1).type, 2);
    EXPECT_EQ (bracketAt (1).staffSpan, 1);

    // A staff inserted below the bracket's end joins it.
    line.InsertStaff (3, 0, 0);
    // Insertion goes the other way round: the new staff must exist before brackets can be
    // stretched over it.
    line.InsertStaffIntoBrackets (3, true);
    EXPECT_EQ (bracketAt (1).staffSpan, 2);
    EXPECT_EQ (bracketAt (3).type, TBracket::kPlaceholder);

    // Brackets of one staff starting at a deleted staff go, later columns move up.
    line.AddBracket (3, 4, 5);
    // Written straight into the columns to set up a mix: two brackets of one staff, then a
    // placeholder belonging to a bracket from above. Removal drops the first two and moves the
    // placeholder from column 2 to column 0.
    line.GetStaff (4)->brackets[1] = {4, 0, 0, 0, 80, -160};
    line.GetStaff (4)->brackets[2] = {TBracket::kPlaceholder, 0, 0, 0, 80, -240};
    line.RemoveStaffFromBrackets (4);
    EXPECT_EQ (line.GetStaff (4)->brackets[0].type, TBracket::kPlaceholder);
    EXPECT_EQ (line.GetStaff (4)->brackets[1].type, 0);

    // Moving a staff keeps every span inside the array.
    line.MoveStaff (0, 4);
    for (int s = 0; s < line.numStaves; ++s)
        for (const auto& b : line.GetStaff (s)->brackets)
            EXPECT_LT (s + b.staffSpan, line.numStaves);
    EXPECT_EQ (line.GetStaff (0)->GetDistance(), 0);
}

TEST_F (Score, FontMapEntriesAreFoundByTheSymbolCodeTheyMap)
{
    CScore s;
    s.AddFontMapEntry (TFontMapEntry{10, 3, 24, 65, 0, 0});
    s.AddFontMapEntry (TFontMapEntry{11, 7, 20, 66, 0, 0});
    s.AddFontMapEntry (TFontMapEntry{0, 5, 20, 67, 0, 0}); // cleared by the renderer
    ASSERT_NE (s.FindFontMapEntry (11), nullptr);
    EXPECT_EQ (s.FindFontMapEntry (11)->fontChar, 66);
    EXPECT_EQ (s.FindFontMapEntry (10), &s.GetFontMap()[0]);
    EXPECT_EQ (s.FindFontMapEntry (7), nullptr) << "a family index is no symbol code";
    // Code 0 marks a cleared entry, so it finds nothing although the third entry holds it.
    EXPECT_EQ (s.FindFontMapEntry (0), nullptr);
}

TEST_F (Score, FreeHorizontalViewsAndACopyOfTheCurrentPosition)
{
    CScore s;
    struct TCase
    {
        int arrangement, fit;
        bool free;
    };
    // Free means arrangement 0 with fit 0 or 3; fit 1 or arrangement 1 rules it out.
    for (auto c : {TCase{0, 0, true}, TCase{0, 1, false}, TCase{0, 3, true}, TCase{1, 0, false}})
    {
        s.GetCurrentPos().arrangement = c.arrangement;
        s.GetCurrentPos().fit = c.fit;
        EXPECT_EQ (s.IsFreeHorizontal(), c.free) << c.arrangement << "/" << c.fit;
    }
    s.GetCurrentPos().bar = 5;
    s.GetCurrentPos().clock = 960;
    // The copy is independent: it carries the clock along, and changing its measure leaves the
    // score's position alone.
    auto copy = s.CopyCurrent();
    copy.bar = 7;
    EXPECT_EQ (s.GetCurrentPos().bar, 5);
    EXPECT_EQ (copy.clock, 960);
}

TEST_F (Score, EndRepeatsGoOnTheLastMeasureOfTheirGroupAndReplaceOneThere)
{
    CScore s;
    s.BuildEmpty (1, 6);
    // Counts the end repeats among a measure's live items, so one that is marked deleted does not
    // count. IsJump is tested first because JumpKind reads the item as a jump.
    auto repeats = [&s] (int b)
    {
        int n = 0;
        for (auto* i = s.GetBars()[b].Items().FirstLive(); i != nullptr; i = s.GetBars()[b].Items().NextLive (i))
            n += IsJump (i->type) && CBar::JumpKind (*i) == CBar::kEndRepeat;
        return n;
    };
    ASSERT_TRUE (s.GetBars()[0].AddEndRepeat());
    EXPECT_EQ (repeats (0), 1);
    EXPECT_EQ (s.GetBars()[0].GetRightType(), 3);
    EXPECT_TRUE (s.GetBars()[0].HasEndRepeat());
    // Again on the same measure: still one.
    ASSERT_TRUE (s.GetBars()[0].AddEndRepeat());
    EXPECT_EQ (repeats (0), 1);
    // A multi-measure rest of three from measure 2 ends at measure 4; a group reaching
    // past the score ends at its last measure.
    s.GetBars()[2].multiBarAmount = 3;
    // The group's last measure is 2 + 3 - 1 = 4, and the repeat goes there, not on the measure it
    // was asked for.
    ASSERT_TRUE (s.GetBars()[2].AddEndRepeat());
    EXPECT_EQ (repeats (2), 0);
    EXPECT_EQ (repeats (4), 1);
    EXPECT_EQ (s.GetBars()[4].GetRightType(), 3);
    s.GetBars()[5].multiBarAmount = 9;
    // 5 + 9 - 1 = 13 lies past the six measures, so the repeat is held to measure 5.
    ASSERT_TRUE (s.GetBars()[5].AddEndRepeat());
    EXPECT_EQ (repeats (5), 1);
}
