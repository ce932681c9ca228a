#include "ModelTestSupport.h"

#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "items/ChordSuffixTable.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellItemContextTest : public ModelTest
{
protected:
    CScore score;
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (2, 4, 4, 1);
        score.current.zoom = 100;
        DrawContext().score = &score;
        Model().shownScore = &score;
        score.Relayout();
    }
    void TearDown() override
    {
        DrawContext().ForgetScore (&score);
        ModelTest::TearDown();
    }
    CTrkBar& Cell() { return *score.GetTrkBar (0, 1); }
};

TEST_F (CellItemContextTest, MultiRestWidthIsTheScoresValue)
{
    EXPECT_EQ (CCellItemContext (Cell()).GetMultiRestPct(), 90);
    score.multiRestPct = 70;
    EXPECT_EQ (CCellItemContext (Cell()).GetMultiRestPct(), 70);
}

TEST_F (CellItemContextTest, ChordOptionsReachTheChordSymbols)
{
    score.chords.showFrames = true;
    score.chords.largeChords = true;
    score.chords.replaceOmit = true;
    score.chords.bassBelow = true;
    score.chords.kinds[2].spelling = 5;
    const auto c = CCellItemContext (Cell()).GetChordSettings();
    EXPECT_TRUE (c.showDiagrams);
    EXPECT_TRUE (c.largeChords);
    EXPECT_TRUE (c.replaceOmit);
    EXPECT_TRUE (c.stackedBass);
    EXPECT_EQ (c.spelling.major7, 5);
}

TEST_F (CellItemContextTest, ActivatingADocumentPublishesItsChordSpelling)
{
    score.chords.kinds[2].spelling = 5;
    score.MakeCurrent();
    EXPECT_EQ (BuildChordName (0, 51, 0, false, false), "C^7");
}

TEST_F (CellItemContextTest, PagesComeFromTheDocumentsPaperAndMargins)
{
    struct Case
    {
        bool landscape;
        int marginType;
        int page;
        int width, height, leftEdge, rightEdge;
    };
    score.paper.width = 10200;
    score.paper.height = 13200;
    score.paper.leftMargin = 900;
    score.paper.rightMargin = 300;
    const Case cases[] = {
        {false, 0, 0, 10200, 13200, 900, 10200 - 300},
        {false, 0, 1, 10200, 13200, 900, 10200 - 300},
        {false, 1, 1, 10200, 13200, 300, 10200 - 900}, // mirrored: odd pages swap
        {true, 0, 0, 13200, 10200, 900, 13200 - 300},
    };
    for (const auto& c : cases)
    {
        score.paper.landScape = c.landscape;
        score.paper.marginType = c.marginType;
        const CPageItemContext page (&score, c.page);
        EXPECT_EQ (page.GetPageWidth(), c.width) << c.landscape;
        EXPECT_EQ (page.GetPageHeight(), c.height) << c.landscape;
        EXPECT_EQ (page.LeftContentEdge (c.page), c.leftEdge) << c.marginType << " page " << c.page;
        EXPECT_EQ (page.RightContentEdge (c.page), c.rightEdge) << c.marginType << " page " << c.page;
        EXPECT_EQ (CCellItemContext (Cell()).GetPageWidth(), c.width);
    }
}

TEST_F (CellItemContextTest, ImagesAddedToTheScoreAreFoundByTheirItems)
{
    const juce::Image picture (juce::Image::RGB, 4, 3, true);
    EXPECT_EQ (score.AddImage (picture), 0);
    EXPECT_EQ (score.AddImage (picture), 1);
    score.images.erase (score.images.begin()); // id 0 free again
    EXPECT_EQ (score.AddImage (picture), 0);
    const CCellItemContext ctx (Cell());
    ASSERT_NE (ctx.FindImage (1), nullptr);
    EXPECT_EQ (ctx.FindImage (1)->image.getWidth(), 4);
    EXPECT_EQ (ctx.FindImage (7), nullptr);
}

TEST_F (CellItemContextTest, BarLengthsAreTheMeasuresOwn)
{
    const CCellItemContext ctx (Cell());
    EXPECT_EQ (ctx.GetBarClocks (0), score.bars[1].GetLength());
    EXPECT_EQ (ctx.GetBarClocks (1), score.bars[2].GetLength());
}
} // namespace
