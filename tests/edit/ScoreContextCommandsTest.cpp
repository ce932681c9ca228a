// Text fonts for a whole score: every text of a kind (or the selected ones) takes the font
// as one step, styled texts keep their runs and lines, other kinds stay as they were.

#include "EditFixture.h"

#include "edit/ScoreContextCommands.h"
#include "edit/UndoList.h"
#include "items/HitPoint.h"
#include "items/ItemScratch.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
TFontDesc Font (int family, int size)
{
    TFontDesc f {};
    f.family = (int16_t) family;
    f.size = (int16_t) size;
    return f;
}

// Three texts with known fonts: kind 0 plain in track 0, bar 0; kind 0 with two runs in track 1,
// bar 3; kind 2 in bar 2. Each begins in family 1, and the second run of the styled text has
// family 2, so a family of 3 or 4 read later can only come from the command under test.
class ChangeTextFontTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        AddText (0, 0, 0, false);
        AddText (1, 3, 0, true);
        AddText (0, 2, 2, false); // a rehearsal mark in the measure's own items
    }
    void AddText (int t, int b, int kind, bool styled)
    {
        TItemScratch scratch;
        scratch.Reset();
        auto* r = scratch.Item();
        ConstructItemByType (ItemType::kText, r, kMaxItemSize);
        r->InitItem (0, 0, 0);
        auto& text = static_cast<CText&> (*r);
        text.textType = (int16_t) kind;
        text.SetText (styled ? "ab\ncd" : "word");
        // The second run and the second line both begin at position 3, the "c" of "ab\ncd": a is
        // 0, b is 1 and the line break is 2.
        if (styled)
            text.SetStyles ({{0, Font (1, 10)}, {3, Font (2, 12)}}, {{0, 20, 100, 80}, {3, 24, 120, 90}});
        else
            text.SetFont (Font (1, 10));
        // Kind 0 goes into the cell of track t and bar b. Other kinds go into the bar itself,
        // where t plays no part.
        if (kind == 0)
            score.GetTrkBar (t, b)->AddItem (*r);
        else
        {
            text.inConductor = 1;
            score.GetBar (b)->AddItem (*r);
            score.GetBar (b)->UpdateItemCache();
        }
    }
    // Items gives the cell's texts in order, and at (0) throws when there is none. Call this again
    // after an edit or undo rather than keep the reference, since the items may have moved.
    CText& CellText (int t, int b) { return *static_cast<CText*> (Items (score, t, b, ItemType::kText).at (0)); }
    // A null start makes NextItem give the bar's first text. The bar must hold one, as the result
    // is dereferenced at once.
    CText& BarText (int b)
    {
        CBarItem* i = nullptr;
        score.GetBar (b)->NextItem (i, ItemType::kText);
        return *static_cast<CText*> (i);
    }
};

TEST_F (ChangeTextFontTest, EveryTextOfTheKindTakesTheFontAsOneStep)
{
    const auto before = ScoreXml (score);
    ASSERT_TRUE (ChangeTextFont (score, 0, Font (3, 14)));
    EXPECT_EQ (CellText (0, 0).GetSingleFont().family, 3);
    auto& styled = CellText (1, 3);
    // Both runs survive and only their fonts are replaced: run 0 shows the new family and run 1
    // the new size.
    ASSERT_EQ (styled.GetStyleCount(), 2);
    EXPECT_EQ (styled.GetStyle (0).font.family, 3);
    EXPECT_EQ (styled.GetStyle (1).font.size, 14);
    EXPECT_EQ (styled.GetBreakCount(), 2) << "the lines stay";
    EXPECT_EQ (styled.GetBreak (1).position, 3);
    EXPECT_EQ (BarText (2).GetSingleFont().family, 1) << "a rehearsal mark is another kind";
    EXPECT_EQ (score.GetScoreFont (CScore::kMeasureFont).family, 3);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Change Text Font");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // With the first change undone the roles swap: kind 2 takes family 4 while the kind 0 text is
    // back at family 1.
    ASSERT_TRUE (ChangeTextFont (score, 2, Font (4, 16)));
    EXPECT_EQ (BarText (2).GetSingleFont().family, 4);
    EXPECT_EQ (CellText (0, 0).GetSingleFont().family, 1);
}

TEST_F (ChangeTextFontTest, SelectedTextsOnlyWhileItemsAreSelected)
{
    CellText (1, 3).SetSelected (true);
    // SetSelected marks only the item, so the selection's own count is set by hand to go with it.
    score.GetSelection().itemCount = 1;
    ASSERT_TRUE (ChangeTextFont (score, 0, Font (3, 14)));
    EXPECT_EQ (CellText (1, 3).GetStyle (0).font.family, 3);
    EXPECT_EQ (CellText (0, 0).GetSingleFont().family, 1);
}

TEST_F (ChangeTextFontTest, NothingToChangeLeavesNoStep)
{
    const auto before = ScoreXml (score);
    EXPECT_FALSE (ChangeTextFont (score, 1, Font (3, 14))) << "no system texts";
    EXPECT_FALSE (ChangeTextFont (score, 6, Font (3, 14))) << "no lyrics";
    EXPECT_FALSE (ChangeTextFont (score, 5, Font (3, 14))) << "a kind without a font";
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (score.GetScoreFont (CScore::kSystemFont).family, 3) << "the score's font of the kind";
}
} // namespace

namespace
{
// The video marker's hit point: at the current clock and slot, named by its number, the
// time as given (never negative), one step that undo takes back whole.
TEST_F (EditTest, SetHitPointAddsANumberedPointAtTheCurrentPositionAsOneStep)
{
    score.SetCurrent (0, 1, 480);
    // The slot is read before the command runs, so the expected value does not depend on it.
    const int slot = score.GetCurrent().slot;
    const auto before = ScoreXml (score);
    ASSERT_TRUE (SetHitPoint (score, 2.5));
    // Only the clock moves on here, so the second point shares the first one's slot and differs in
    // its clock.
    score.GetCurrentPos().clock = 960;
    ASSERT_TRUE (SetHitPoint (score, -4.0));
    ASSERT_EQ (score.GetHitPointCount(), 2);
    CHitPoint first {}, second {};
    ASSERT_TRUE (score.GetHitPoint (0, first));
    ASSERT_TRUE (score.GetHitPoint (1, second));
    EXPECT_EQ (first.GetText(), "Hit 1");
    EXPECT_EQ (second.GetText(), "Hit 2");
    // Seconds go in and a thousand times as much comes out: 2.5 reads back as 2500.0, while -4.0
    // is held at 0.0.
    EXPECT_DOUBLE_EQ (first.GetVideoPosition(), 2500.0);
    EXPECT_DOUBLE_EQ (second.GetVideoPosition(), 0.0) << "a time before the start is the start";
    EXPECT_EQ (first.clock, 480);
    EXPECT_EQ (first.slot, slot);
    EXPECT_EQ (second.clock, 960);
    EXPECT_TRUE (score.IsModified());
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Set Hit Point");
    // Each point was a step of its own, so two undos empty the list and a single redo brings back
    // one point.
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetHitPointCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetHitPointCount(), 1);
}

TEST (SetHitPoint, AScoreWithoutMeasuresTakesNone)
{
    CScore empty;
    EXPECT_FALSE (SetHitPoint (empty, 1.0));
    EXPECT_EQ (empty.GetHitPointCount(), 0);
    EXPECT_EQ (empty.GetUndoCount(), 0);
}
} // namespace
