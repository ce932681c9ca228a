/*
 * Checks what CScore::Renumber derives from the score's structure: indices, measure numbers,
 * times, hidden measures, systems, jump targets and endings. Each test builds an empty score,
 * changes measures, tracks, systems or jumps directly, and then calls Renumber before reading the
 * derived fields, which are stale until then. CheckConsistency serves as the judge of the whole
 * structure in the tests that edit or cut it. Measures are counted from zero throughout.
 */
#include "ModelTestSupport.h"

#include "items/Jumper.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Renumbering : public ModelTest
{
};

// Puts a jump into a measure and returns the measure's own stored item, not the local one, which
// is gone on return. Endings are stored under item type 50 and the other jumps under 48, so a
// search has to look for the right type. The item cache is refreshed after each addition.
CJumper* AddJump (CBar& bar, int kind, int clock = 0)
{
    TItem item (kind == CJumper::kFirstEnding || kind == CJumper::kFinalEnding ? 50 : 48, clock);
    auto* j = static_cast<CJumper*> (item.Bar());
    j->jumpType = (uint8_t) kind;
    auto* stored = static_cast<CJumper*> (bar.AddItem (*item.Bar()));
    bar.UpdateItemCache();
    return stored;
}
} // namespace

TEST_F (Renumbering, StructureEditsInMemoryLeaveEverythingConsistent)
{
    CScore score;
    // Three tracks of 12 measures, four to a system: the systems start at measures 0, 4 and 8.
    // Measure 5 therefore lies in the second one.
    score.BuildEmpty (3, 12, 4, 2);
    ASSERT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();

    // A measure inserted in the middle of the second system, a track appended and the
    // first track removed, without fixing any index by hand.
    score.GetBars().Insert (5, CBar {});
    score.GetBars()[5].Init (&score);
    // A measure needs a cell at the same position in each track, so the insertion is repeated
    // there.
    for (auto& t : score.GetTracks())
        t.InsertTrkBar (5, &score);
    score.GetLines()[1].numBars += 1;
    // Systems after the edited one start a measure later, so the third moves from 8 to 9.
    for (int l = 2; l < score.GetLines().Count(); ++l)
        score.GetLines()[l].firstBar += 1;
    score.AppendTrack();
    score.GetTracks().Remove (0);
    // Each system keeps its own list of staves, which has to lose the removed track's entry too.
    for (auto& line : score.GetLines())
        line.DeleteStaff (0);
    // The edits must leave the score inconsistent at this point, or the success after Renumber
    // would prove nothing.
    EXPECT_TRUE (score.CheckConsistency().failed());

    score.Renumber();
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
    // One track was added and one removed, so the count is 3 again; the measures went from 12 to
    // 13.
    EXPECT_EQ (score.GetCachedCount (0), 3);
    EXPECT_EQ (score.GetCachedCount (3), 13);
    EXPECT_EQ (score.GetTracks()[2].Cells()[12].track, 2);
    // Twelve measures of 1920 clocks come before the last one, the inserted measure included.
    EXPECT_EQ (score.GetBars()[12].scoreTime, 12u * 1920u);
    EXPECT_EQ (score.GetBars()[6].GetLine(), &score.GetLines()[1]);

    // Removing the measure again.
    score.GetBars().Remove (5);
    for (auto& t : score.GetTracks())
        t.DeleteTrkBar (5);
    score.GetLines()[1].numBars -= 1;
    for (int l = 2; l < score.GetLines().Count(); ++l)
        score.GetLines()[l].firstBar -= 1;
    score.Renumber();
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
}

TEST_F (Renumbering, PickupsAreNotCountedUnlessTheyCloseARepeat)
{
    struct Case
    {
        int rightType;
        int secondNumber;
    };
    // The pickup has number 0 and normally does not count, so the measure after it is also 0. With
    // a right bar line of type 3 or 10 the pickup counts, and the next measure becomes 1.
    for (auto c : { Case { 0, 0 }, Case { 3, 1 }, Case { 10, 1 } })
    {
        CScore score;
        score.BuildEmpty (1, 4);
        score.GetBars()[0].SetFlag (CBar::kPickup, true);
        score.GetBars()[0].SetRightType (c.rightType);
        score.Renumber();
        EXPECT_EQ (score.GetBars()[0].actualNumber, 0);
        EXPECT_EQ (score.GetBars()[1].actualNumber, c.secondNumber) << c.rightType;
    }
}

TEST_F (Renumbering, MultiMeasureRestsHideTheMeasuresTheyStandFor)
{
    CScore score;
    score.BuildEmpty (1, 6, 6, 1);
    score.GetBars()[1].multiBarAmount = 4;
    score.GetBars()[4].multiBarAmount = 4; // reaches past the end
    score.Renumber();
    std::vector<bool> hidden;
    for (auto& b : score.GetBars())
        hidden.push_back (b.GetFlag (CBar::kHidden));
    // The rest at measure 1 spans 1 to 4, but measure 4 starts a rest of its own and stays
    // visible. That one would reach measure 7 and is cut at 5. Measures 0, 1 and 4 remain, hence
    // the three physical bars.
    EXPECT_EQ (hidden, (std::vector<bool> { false, false, true, true, false, true }));
    EXPECT_EQ (score.GetLines()[0].numPhysicalBars, 3);
}

TEST_F (Renumbering, LeftOverMeasuresGetSystemsLikeTheLastOne)
{
    CScore score;
    score.BuildEmpty (2, 10, 3, 10);
    // The file stored only the first two systems.
    score.GetLines().RemoveRange (2, 10);
    // The page has to agree with the shortened list of systems before the rest is added.
    score.GetPages()[0].numLines = 2;
    score.Renumber (true);
    ASSERT_EQ (score.GetLines().Count(), 4);
    // Measures 6 to 9 are left without a system. With three to a system like the last stored one,
    // the new systems take 6 to 8 and then 9 alone.
    EXPECT_EQ (score.GetLines()[2].firstBar, 6);
    EXPECT_EQ (score.GetLines()[3].numBars, 1);
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
}

TEST_F (Renumbering, ASystemOfNoMeasuresBeforeLeftOversStillEnds)
{
    CScore score;
    score.BuildEmpty (1, 4, 2, 10);
    // New systems copy the size of the last one, and with a size of zero they would never use up
    // the measures. The two left over are expected to get a system each, making four in all.
    score.GetLines()[1].numBars = 0; // two measures are left over, the last system holds none
    score.Renumber (true);
    EXPECT_EQ (score.GetLines().Count(), 4);
    EXPECT_EQ (score.GetLines()[3].numBars, 1);
}

TEST_F (Renumbering, JumpsFindTheirTargets)
{
    CScore score;
    score.BuildEmpty (1, 8, 8, 1);
    auto& bars = score.GetBars();
    AddJump (bars[0], CJumper::kEndRepeat);
    bars[2].SetLeftType (2);
    AddJump (bars[3], CJumper::kEndRepeat);
    AddJump (bars[1], CJumper::kSegno);
    AddJump (bars[2], CJumper::kSegno);
    AddJump (bars[4], CJumper::kToCoda);
    AddJump (bars[5], CJumper::kDSalCoda);
    AddJump (bars[6], CJumper::kCoda);
    AddJump (bars[7], CJumper::kCoda); // no To Coda left
    score.Renumber();
    // Returns the target of the first live jump of a kind in a measure. -99 means the jump itself
    // was not found, which keeps it apart from -1, a jump without a target.
    auto target = [&bars] (int b, int kind)
    {
        for (auto* i = bars[b].Items().FirstLive(); i != nullptr; i = bars[b].Items().NextLive (i))
            if (i->type == 48 && static_cast<CJumper*> (i)->jumpType == kind)
                return (int) static_cast<CJumper*> (i)->targetBar;
        return -99;
    };
    // With no repeat start before it, the repeat goes back to the first measure.
    EXPECT_EQ (target (0, CJumper::kEndRepeat), 0);
    EXPECT_EQ (target (3, CJumper::kEndRepeat), 2);
    // Of the signs in measures 1 and 2, the later one before the jump is taken.
    EXPECT_EQ (target (5, CJumper::kDSalCoda), 2);
    EXPECT_EQ (target (4, CJumper::kToCoda), 6);
    EXPECT_EQ (target (7, CJumper::kCoda), -1);
}

TEST_F (Renumbering, EndingsAreCutAtTheEndAndNeverSpanZero)
{
    CScore score;
    score.BuildEmpty (1, 6, 6, 1);
    auto* first = AddJump (score.GetBars()[1], CJumper::kFirstEnding);
    // For an ending, targetBar holds a length in measures, not a measure index: this one covers
    // measures 1 and 2.
    first->targetBar = 2;
    auto* last = AddJump (score.GetBars()[3], CJumper::kFinalEnding);
    last->targetBar = 9;
    auto* zero = AddJump (score.GetBars()[5], CJumper::kFinalEnding);
    zero->targetBar = 0;
    score.GetBars()[2].SetRightType (3);
    score.Renumber();
    // The endings are fetched from their measures again instead of through the pointers AddJump
    // returned before renumbering.
    first = static_cast<CJumper*> (score.GetBars()[1].GetEnding());
    last = static_cast<CJumper*> (score.GetBars()[3].GetEnding());
    // Nine measures from measure 3 would pass the end of the six, so the length is cut to 3,
    // covering 3 to 5.
    EXPECT_EQ (last->targetBar, 3);
    EXPECT_EQ (first->numEndings, 1);
    // underEndingBar names the measure where the covering ending starts: 1 for measure 2, and 3
    // for measure 4.
    EXPECT_EQ (score.GetBars()[2].underEndingBar, 1);
    EXPECT_EQ (score.GetBars()[4].underEndingBar, 3);
    EXPECT_EQ (static_cast<CJumper*> (score.GetBars()[5].GetEnding())->targetBar, 1);
}
