/*
 * Checks layout operations on one small score of four tracks and eight measures: removing bracket
 * levels, adding ottavas, keeping the page item list, respacing measures and reading the play
 * position. The fixture builds the score afresh for a test and makes it current, so a test may
 * edit it freely. The tests write fields straight into the model, call a CScore method and read
 * the fields back; bad arguments must leave the data alone or give null. The play position comes
 * from a function placed in ScoreServices.
 */
#include "ModelTestSupport.h"

#include "items/Ottava.h"
#include "items/PageText.h"
#include "model/ScoreServices.h"
#include "model/Staff.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class ScoreLayout : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (4, 8, 4, 2);
        score.MakeCurrent();
    }
    TBracket& Bracket (int line, int staff, int level) { return score.GetLines()[line].GetStaff (staff)->brackets[level]; }
    CScore score;
};
} // namespace

TEST_F (ScoreLayout, RemovingABracketLevelMovesTheLevelsAboveDown)
{
    for (int l = 0; l < score.GetLines().Count(); ++l)
        for (int level = 0; level < 4; ++level)
        {
            auto& b = Bracket (l, 1, level);
            b.type = (uint8_t) (level + 1);
            b.staffSpan = 1;
            b.hOffset = (int16_t) (-200 * level);
        }
    // The levels hold types 1 to 4 at offsets 0, -200, -400 and -600. One call changes every line,
    // and the removed level's offset is taken off the next one: type 3 lands at -400 - (-200) =
    // -200.
    score.RemoveBracket (1, 1);
    for (int l = 0; l < score.GetLines().Count(); ++l)
    {
        EXPECT_EQ (Bracket (l, 1, 0).type, 1);
        EXPECT_EQ (Bracket (l, 1, 1).type, 3); // level 2 moved down
        EXPECT_EQ (Bracket (l, 1, 2).type, 4);
        EXPECT_EQ (Bracket (l, 1, 3).type, 0);
        EXPECT_EQ (Bracket (l, 1, 1).hOffset, -200); // -400 less the removed -200
    }
}

TEST_F (ScoreLayout, ABracketPastTheLastTrackIsCutAndBadLevelsDoNothing)
{
    auto& b = Bracket (0, 2, 0);
    b.type = 1;
    b.staffSpan = 5;
    score.RemoveBracket (0, 2);
    EXPECT_EQ (Bracket (0, 2, 0).staffSpan, 0); // level 1 (empty) moved down over it
    Bracket (0, 2, 1).type = 2;
    Bracket (0, 2, 1).staffSpan = 5;
    const auto before = Bracket (0, 2, 1);
    // Levels and staves both run from 0 to 3 here, so 4 is the first value past either end.
    for (int level : { -1, 4, 99 })
        score.RemoveBracket (level, 2);
    score.RemoveBracket (0, 4);
    score.RemoveBracket (0, -1);
    EXPECT_EQ (Bracket (0, 2, 1), before);
}

TEST_F (ScoreLayout, AnOttavaTakesItsKindShiftSpanAndValues)
{
    struct TCase
    {
        int kind, shift, startBar, endBar;
    };
    for (const auto& c : { TCase { 0, 12, 1, 3 }, TCase { 1, -12, 2, 2 }, TCase { 2, 24, 0, 5 }, TCase { 3, -24, 4, 7 } })
    {
        auto* item = score.AddOttava (c.startBar, 0, c.endBar, 512, 1, -300, c.kind, 0x05, 0);
        ASSERT_NE (item, nullptr);
        const auto& o = *static_cast<COttava*> (item);
        EXPECT_EQ (o.type, COttava::kCode);
        EXPECT_EQ (o.size, COttava::kSize);
        EXPECT_EQ (o.OttavaType(), c.kind);
        EXPECT_EQ (o.pitchOffset, c.shift);
        // The end measure is stored as a distance from the start: measures 4 to 7 give 3, and an
        // ottava inside one measure gives 0.
        EXPECT_EQ (o.endBar, c.endBar - c.startBar);
        EXPECT_EQ (o.ottFlags & 0x0f, 0x05);
        EXPECT_EQ (o.lineVOffsets[15], -300);
        EXPECT_EQ (o.endSlot, 512);
    }
    EXPECT_EQ (score.AddOttava (3, 0, 2, 0, 1, 0, 0, 0, 0), nullptr); // ends before it starts
    // Also refused: an index of 9 where the score has four tracks, then kind 4, one past the kinds
    // 0 to 3.
    EXPECT_EQ (score.AddOttava (0, 0, 1, 0, 9, 0, 0, 0, 0), nullptr);
    EXPECT_EQ (score.AddOttava (0, 0, 1, 0, 1, 0, 4, 0, 0), nullptr);
}

TEST_F (ScoreLayout, PageItemsGoInFirstAndComeOut)
{
    TItem a (CPageText::kCode, 0), b (CPageText::kCode, 0);
    // The slot values act as tags that tell the two items apart after they move.
    a.Bar()->slot = 1;
    b.Bar()->slot = 2;
    score.GetPageItems().AppendItem (*a);
    score.GetPageItems().SetCount (1);
    ASSERT_NE (score.InsertPageItemFirst (*b), nullptr);
    ASSERT_EQ (score.GetPageItemCount(), 2);
    EXPECT_EQ (score.GetPageItem (0)->slot, 2);
    EXPECT_EQ (score.GetPageItem (1)->slot, 1);
    EXPECT_EQ (score.GetPageItem (2), nullptr);
    score.RemovePageItem (score.GetPageItem (0));
    ASSERT_EQ (score.GetPageItemCount(), 1);
    EXPECT_EQ (score.GetPageItem (0)->slot, 1);
    // It has the same type as the item still listed, so a match on type alone would remove the
    // wrong one.
    TItem stranger (CPageText::kCode, 0);
    score.RemovePageItem (stranger.Bar()); // not in the list: nothing
    EXPECT_EQ (score.GetPageItemCount(), 1);
}

TEST_F (ScoreLayout, RespacingReturnsHandWidenedMeasuresToTheirSpacingWidths)
{
    score.Relayout();
    // This first respacing gives the baseline. The second must undo the added 900, which shows
    // that userWidth is worked out anew and not built on its former value.
    score.RespaceAllBars();
    std::vector<int> widths;
    for (const auto& b : score.GetBars())
        widths.push_back (b.userWidth);
    for (auto& b : score.GetBars())
        b.userWidth = (int16_t) (b.userWidth + 900);
    score.RespaceAllBars();
    for (int i = 0; i < score.GetBars().Count(); ++i)
    {
        EXPECT_EQ (score.GetBars()[i].userWidth, widths[(size_t) i]);
        EXPECT_EQ (score.GetBars()[i].userWidth, score.GetBars()[i].bcWidth);
    }
    EXPECT_TRUE (score.CheckConsistency().wasOk());
}

TEST_F (ScoreLayout, ThePlayPositionGivesBeatAndClockWithinItAndStaysInTheScore)
{
    TScorePos pos;
    EXPECT_FALSE (score.GetPlayPosition (pos)); // no playback
    struct TCase
    {
        int bar, clock, wantBar, wantBeat, wantClock;
    };
    // A beat is 480 clocks here: clock 1000 is 2 * 480 + 40, so beat 2 and clock 40, with beats
    // counted from 0. Measure 99 is held to the last one, 7.
    for (const auto& c : { TCase { 2, 1000, 2, 2, 40 }, TCase { 99, 480, 7, 1, 0 }, TCase { 0, 0, 0, 0, 0 } })
    {
        // Captures c by copy, because the stored function outlives this turn of the loop.
        ScoreServices().playPosition = [c] (int& bar, int& clock)
        {
            bar = c.bar;
            clock = c.clock;
            return true;
        };
        ASSERT_TRUE (score.GetPlayPosition (pos));
        EXPECT_EQ (pos.bar, c.wantBar);
        EXPECT_EQ (pos.beat, c.wantBeat);
        EXPECT_EQ (pos.clock, c.wantClock);
    }
}
