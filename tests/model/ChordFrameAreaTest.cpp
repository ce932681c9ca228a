/*
 * Checks where a page places its band of chord frames: how many columns fit, how the band is
 * centred and how far below the title it starts. The fixture supplies a small score at 100
 * percent; tests change paper, chord options or title and ask the page again. Cell and page
 * contexts must then report the same rectangle as the page itself.
 */
#include "ModelTestSupport.h"

#include "model/CellItemContext.h"
#include "model/Page.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The title block is edited as a copy, because auto drops any reference; without the call to
// SetTitleBlock the new font would not reach the score.
void SetTitleFont (CScore& score, const TFontDesc& font)
{
    auto title = score.GetTitleBlock (0);
    title.fonts[0] = font;
    score.SetTitleBlock (0, title);
}

class ChordFrameArea : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 2);
        score.StorePrintPct (100);
        score.MakeCurrent();
    }
    // Converts page units to view units for the score and cuts off the fraction, so expected
    // values are whole view units.
    int View (int v) { return (int) PageToView (&score, (float) v); }
    CScore score;
};
} // namespace

TEST_F (ChordFrameArea, AnOddNumberOfColumnsCentredBelowTheTitle)
{
    // The paper loses 1200 to margins: 10800 leaves 9600, or 16 columns of 600. Made odd, 17
    // columns take 10200, which is 600 too wide, hence the shift of -300. The unit grows by a
    // quarter for size index 1 and again for large chords: 720, 900, 1125.
    struct Case
    {
        int pageWidth;
        int sizeIndex;
        bool large;
        int columns, shift, unit;
    };
    // Printable widths 9000 (15 columns) and 9600 (16, made 17, hanging 300 over each side).
    for (auto c : { Case { 10200, 0, false, 15, 0, 720 }, Case { 10200, 1, false, 15, 0, 900 },
                    Case { 10800, 0, true, 17, -300, 900 }, Case { 10800, 1, true, 17, -300, 1125 } })
    {
        auto paper = score.GetPaper();
        paper.width = c.pageWidth;
        score.SetPaper (paper);
        auto chords = score.GetChordOptions();
        chords.largeChords = c.large;
        score.SetChordOptions (chords);
        auto& page = score.GetPages()[0];
        score.SetTitleLine (0, 0, "Title");
        SetTitleFont (score, {0, 24, 1, 0});
        const TRect title = page.GetTitleBlockRect (0);
        // The expected top is measured from the title's bottom, which means little if the title is
        // empty.
        ASSERT_FALSE (title.isEmpty());
        juce::Rectangle<int> area;
        EXPECT_EQ (page.GetChordFrameArea (area, c.sizeIndex), c.unit);
        EXPECT_EQ (area.getX(), page.GetContentRect().getX() + View (c.shift)) << c.pageWidth;
        EXPECT_EQ (area.getY(), title.getBottom() + View (150));
        EXPECT_EQ (area.getWidth(), View (600 * c.columns));
        EXPECT_EQ (area.getHeight(), View (2 * c.unit));
    }
}

TEST_F (ChordFrameArea, ItemsOfACellFindTheBandOfTheirPage)
{
    auto& page = score.GetPages()[0];
    score.SetTitleLine (0, 0, "Title");
    juce::Rectangle<int> expected;
    page.GetChordFrameArea (expected, 0);
    // Makes sure the band is really placed below the title before the contexts are compared with
    // it.
    ASSERT_GT (expected.getY(), page.GetTitleBlockRect (0).getBottom());
    CCellItemContext cell (*score.GetTrkBar (0, 1));
    EXPECT_EQ (cell.GetChordFrameArea(), expected);
    CPageItemContext onPage (&score, 0);
    EXPECT_EQ (onPage.GetChordFrameArea(), expected);
    // A page that does not exist keeps the default band.
    CPageItemContext missing (&score, 7);
    EXPECT_EQ (missing.GetChordFrameArea(), kUnplacedContext.GetChordFrameArea());
}

TEST_F (ChordFrameArea, TheBandFollowsTheTitleWithoutADrawing)
{
    auto& page = score.GetPages()[0];
    juce::Rectangle<int> withoutTitle, small, large;
    page.GetChordFrameArea (withoutTitle, 0);
    score.SetTitleLine (0, 0, "Title");
    SetTitleFont (score, {0, 12, 0, 0});
    // Nothing is painted between the font change and this query, so the title height has to be
    // worked out from the font on demand.
    page.GetChordFrameArea (small, 0);
    SetTitleFont (score, {0, 36, 0, 0});
    page.GetChordFrameArea (large, 0);
    EXPECT_GT (small.getY(), withoutTitle.getY());
    EXPECT_GT (large.getY(), small.getY());
    // The title's own rectangle starts at the content's top.
    EXPECT_EQ (page.GetTitleBlockRect (0).getY(), page.GetContentRect().getY());
}
