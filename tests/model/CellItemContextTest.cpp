/*
 * Checks what cell and page contexts hand to score items: settings, page geometry, images, measure
 * lengths, drawing state and positions. The fixture builds and lays out a small score of two
 * staves and four measures, and the tests change that score and then compare a context's answers
 * with the score's own. Several tests first assert that two candidate answers differ, for example
 * two pages or two staves, because the equality that follows would otherwise prove nothing.
 */
#include "ModelTestSupport.h"

#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "items/ChordSuffixTable.h"
#include "items/PageText.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// GoogleTest constructs a new fixture object for each test, so a paper, margin or staff size
// changed in one test does not reach the score of the next.
class CellItemContextTest : public ModelTest
{
protected:
    // The model receives the address of this member in SetUp, so the score has to outlive whatever
    // reads shownScore during a test.
    CScore score;
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (2, 4, 4, 1);
        score.GetCurrentPos().zoom = 100;
        Model().shownScore = &score;
        score.Relayout();
    }
    // Staff 0, measure 1: a cell with a measure before it and two after it, so distances counted
    // from the cell cannot be mistaken for absolute measure numbers.
    CTrkBar& Cell() { return *score.GetTrkBar (0, 1); }
};

TEST_F (CellItemContextTest, MultiRestWidthIsTheScoresValue)
{
    // 90 is what a freshly built score answers. The second check builds a new context after the
    // change and has to see 70.
    EXPECT_EQ (CCellItemContext (Cell()).GetMultiRestPct(), 90);
    score.SetMultiRestPct (70);
    EXPECT_EQ (CCellItemContext (Cell()).GetMultiRestPct(), 70);
}

TEST_F (CellItemContextTest, ChordOptionsReachTheChordSymbols)
{
    auto chords = score.GetChordOptions();
    chords.showFrames = true;
    chords.largeChords = true;
    chords.replaceOmit = true;
    chords.bassBelow = true;
    // The score keeps spellings by chord kind while the context has named fields: entry 2 here
    // must arrive as spelling.major7. The other options also change names on the way, showFrames
    // to showDiagrams and bassBelow to stackedBass.
    chords.kinds[2].spelling = 5;
    score.SetChordOptions (chords);
    const auto c = CCellItemContext (Cell()).GetChordSettings();
    EXPECT_TRUE (c.showDiagrams);
    EXPECT_TRUE (c.largeChords);
    EXPECT_TRUE (c.replaceOmit);
    EXPECT_TRUE (c.stackedBass);
    EXPECT_EQ (c.spelling.major7, 5);
}

TEST_F (CellItemContextTest, ActivatingADocumentPublishesItsChordSpelling)
{
    auto chords = score.GetChordOptions();
    chords.kinds[2].spelling = 5;
    score.SetChordOptions (chords);
    // BuildChordName is given neither a score nor a context, so the spelling must reach it through
    // shared state. MakeCurrent is the step that publishes it, and therefore has to follow
    // SetChordOptions.
    score.MakeCurrent();
    EXPECT_EQ (BuildChordName (0, 51, 0, false, false), "C^7");
}

TEST_F (CellItemContextTest, PagesComeFromTheDocumentsPaperAndMargins)
{
    struct Case
    {
        bool landscape;
        int marginType;
        // Counted from 0, so with mirrored margins page 1 is the first one whose left and right
        // margins change places.
        int page;
        int width, height, leftEdge, rightEdge;
    };
    auto paper = score.GetPaper();
    paper.width = 10200;
    paper.height = 13200;
    paper.leftMargin = 900;
    paper.rightMargin = 300;
    score.SetPaper (paper);
    // The right edge is the page width less the margin on that side: 10200 - 300 = 9900 normally,
    // 10200 - 900 = 9300 on the mirrored page 1. Landscape swaps width and height but leaves the
    // margins on their sides, giving 13200 - 300 = 12900.
    const Case cases[] = {
        {false, 0, 0, 10200, 13200, 900, 10200 - 300},
        {false, 0, 1, 10200, 13200, 900, 10200 - 300},
        {false, 1, 1, 10200, 13200, 300, 10200 - 900}, // mirrored: odd pages swap
        {true, 0, 0, 13200, 10200, 900, 13200 - 300},
    };
    for (const auto& c : cases)
    {
        // Reads the paper back from the score, hiding the outer variable, so that size and margins
        // set above are kept and only orientation and margin type vary by case.
        auto paper = score.GetPaper();
        paper.landScape = c.landscape;
        paper.marginType = c.marginType;
        score.SetPaper (paper);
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
    std::vector<TImageEntry> images = score.GetImages();
    // Leaves a list of one entry, with id 1. Taking the list's length as the next id would give 1
    // again and collide; the free id 0 is expected instead.
    images.erase (images.begin()); // id 0 free again
    score.ExchangeImages (images);
    EXPECT_EQ (score.AddImage (picture), 0);
    const CCellItemContext ctx (Cell());
    ASSERT_NE (ctx.FindImage (1), nullptr);
    EXPECT_EQ (ctx.FindImage (1)->image.getWidth(), 4);
    // An id that was not handed out yields null, so callers must test the result before using it.
    EXPECT_EQ (ctx.FindImage (7), nullptr);
}

TEST_F (CellItemContextTest, BarLengthsAreTheMeasuresOwn)
{
    const CCellItemContext ctx (Cell());
    // The argument is a distance from the cell's measure: 0 means measure 1 itself and 1 means
    // measure 2.
    EXPECT_EQ (ctx.GetBarClocks (0), score.GetBars()[1].GetLength());
    EXPECT_EQ (ctx.GetBarClocks (1), score.GetBars()[2].GetLength());
}
// A cell's items draw with the cell's own page, measure, zoom and staff size, whatever
// places the view given carries; the view's options are those of the pass's view, the
// screen's without one.
TEST_F (CellItemContextTest, ItsDrawingStateIsTheCellsOwnWhateverPlacesTheViewCarries)
{
    // The places set here deliberately belong elsewhere (staff 1, measure 3, page 4, zoom 300), so
    // one copied through from the view would show up below. Printing and the selection colour are
    // options of the view and must survive.
    TDrawContext dc;
    dc.cell = score.GetTrkBar (1, 3);
    dc.bar = score.GetBar (3);
    dc.barIndex = 3;
    dc.pageIndex = 4;
    dc.staffScale = 2.5f;
    dc.zoom = 300;
    dc.printing = true;
    dc.selectionColour = juce::Colours::red;
    ASSERT_NE (Cell().GetLine(), nullptr);
    ASSERT_NE (Cell().GetStaff(), nullptr);
    const CCellItemContext ctx (Cell(), dc);
    const auto& d = ctx.GetDrawing();
    EXPECT_EQ (d.cell, &Cell());
    EXPECT_EQ (d.bar, Cell().GetBar());
    EXPECT_EQ (d.barIndex, 1);
    EXPECT_EQ (d.pageIndex, Cell().GetLine()->GetPageIndex());
    EXPECT_EQ (ctx.GetCurrentPageNumber(), d.pageIndex);
    EXPECT_EQ (d.zoom, score.GetZoomInUse());
    EXPECT_FLOAT_EQ (d.staffScale, Cell().GetStaff()->ScaleBySize (1.0f));
    EXPECT_TRUE (d.printing);
    EXPECT_EQ (d.selectionColour, juce::Colours::red);

    TDrawContext view;
    view.showHidden = true;
    EXPECT_TRUE (CCellItemContext (Cell(), view).GetDrawing().showHidden);
    EXPECT_FALSE (CCellItemContext (Cell(), view).GetDrawing().printing);
    // Without a view the options fall back to the defaults of a TDrawContext, even right after
    // contexts that were built with other ones.
    EXPECT_FALSE (CCellItemContext (Cell()).GetDrawing().printing);
    EXPECT_FALSE (CCellItemContext (Cell()).GetDrawing().showHidden);
    EXPECT_EQ (CCellItemContext (Cell()).GetDrawing().selectionColour, TDrawContext {}.selectionColour);
    EXPECT_EQ (CPageItemContext (&score, 2).GetDrawing().pageIndex, 2);
    EXPECT_EQ (CPageItemContext (&score, 2).GetCurrentPageNumber(), 2);
}

// Items on a page measure themselves at the document's zoom and no staff's size.
TEST_F (CellItemContextTest, PageItemsTakeTheDocumentsZoomAndNoStaffScale)
{
    const CPageItemContext page (&score, 0);
    EXPECT_EQ (page.GetDrawing().zoom, score.GetZoomInUse());
    EXPECT_FLOAT_EQ (page.GetDrawing().staffScale, 1.0f);
    EXPECT_EQ (page.GetDrawing().staff, nullptr);
    EXPECT_EQ (page.GetDrawing().score, &score);
    TItem text (ItemType::kText, 0);
    // The qualified call selects the base class's scaling, which the item's own scaling has to
    // match when the context has no staff.
    EXPECT_FLOAT_EQ (text.Bar()->ScaleSize (100.0f, page), text.Bar()->CScoreItem::ScaleSize (100.0f, page));
}

// With mirrored margins the left page edge differs between odd and even pages: a measure
// and its system stand at the edge of their own page.
TEST_F (CellItemContextTest, AMeasureAndItsSystemStandOnTheirOwnPage)
{
    auto paper = score.GetPaper();
    paper.leftMargin = 900;
    paper.rightMargin = 300;
    paper.marginType = 1;
    score.SetPaper (paper);
    auto& bar = *score.GetBar (1);
    auto* line = bar.GetLine();
    ASSERT_NE (line, nullptr);
    // A shift of 0 would let the comparisons below pass even if the page were ignored.
    const int edgeShift = score.GetPageLeftEdge (1) - score.GetPageLeftEdge (0);
    ASSERT_NE (edgeShift, 0);
    line->SetPageIndex (0);
    const int barOnPage0 = GetBarLeftX (bar), lineOnPage0 = line->GetLeftX();
    // Only the page index changes and no new layout is run, so both left edges must be worked out
    // from the line's current page at the time of the call.
    line->SetPageIndex (1);
    EXPECT_EQ (GetBarLeftX (bar), barOnPage0 + edgeShift);
    EXPECT_EQ (line->GetLeftX(), lineOnPage0 + edgeShift);
    line->SetPageIndex (0);
}
// A cell's staff is measured on the cell's own page and in its view's units (screen or
// print): with mirrored margins the staff's left
// edge moves with the page, and print units are larger than the screen's.
TEST_F (CellItemContextTest, ItsStaffIsMeasuredOnTheCellsPageInItsViewsUnits)
{
    auto paper = score.GetPaper();
    paper.leftMargin = 900;
    paper.rightMargin = 300;
    paper.marginType = 1;
    score.SetPaper (paper);
    auto* line = Cell().GetLine();
    auto* staff = Cell().GetStaff();
    ASSERT_NE (line, nullptr);
    ASSERT_NE (staff, nullptr);
    line->SetPageIndex (1);
    // The last two arguments are the page and whether print units apply. This frame, page 1 on
    // screen, is the one the context must arrive at by itself from the cell's line and the view.
    const TStaffFrame own (&score, line, 1, false);
    ASSERT_NE (staff->GetLeftX (TStaffFrame (&score, line, 0, false)), staff->GetLeftX (own));
    ASSERT_NE (staff->GetSpaceSize (TStaffFrame (&score, line, 1, true), 0), staff->GetSpaceSize (own, 0));
    TDrawContext view; // the screen
    const CCellItemContext ctx (Cell(), view);
    EXPECT_EQ (ctx.GetStaffLeftX(), staff->GetLeftX (own));
    EXPECT_EQ (ctx.GetSpaceSize(), staff->GetSpaceSize (own, 0));
    EXPECT_EQ (ctx.GetStaffTopY(), staff->GetTopY (own, 0));
    EXPECT_EQ (ctx.StaffPosToY (3), staff->StaffPosToY (own, 3, 0, 0));
    line->SetPageIndex (0);
}
// A measure ending in a repeat leaves room at its end by a staff's space: a cell's slots
// follow the cell's own staff, not another staff of its system.
TEST_F (CellItemContextTest, SlotsBeforeARepeatEndFollowTheCellsOwnStaff)
{
    auto& bar = *score.GetBar (1);
    bar.SetRightType (3);
    auto* line = bar.GetLine();
    ASSERT_NE (line, nullptr);
    auto* own = line->GetStaff (0);
    auto* other = line->GetStaff (1);
    ASSERT_NE (own, nullptr);
    ASSERT_NE (other, nullptr);
    ASSERT_EQ (Cell().GetStaff(), own);
    // Twice the size gives the other staff a larger space and so a different amount of room before
    // the repeat, which makes the two staves' x values distinguishable.
    other->SetPointSize (own->pointSize * 2);
    const TStaffFrame frame (*line);
    ASSERT_NE (other->GetSpaceSize (frame, 0), own->GetSpaceSize (frame, 0));
    const int x = CCellItemContext (Cell()).SlotToX (1000);
    const int withOffset = CCellItemContext (Cell()).SlotToXWithOffset (1000, 50);
    EXPECT_NE (BarSlotToX (bar, 1000, other), x);
    // Asked again after the measure was computed with the other staff: that call must leave
    // nothing behind that alters the cell's own result.
    EXPECT_EQ (CCellItemContext (Cell()).SlotToX (1000), x);
    EXPECT_EQ (CCellItemContext (Cell()).SlotToXWithOffset (1000, 50), withOffset);
}
// A tie or slur ending on a later note takes that note's x on the note's own staff, not on
// another staff of its system.
TEST_F (CellItemContextTest, TheNextNotesXIsMeasuredOnItsOwnStaff)
{
    auto& bar = *score.GetBar (2);
    bar.SetRightType (3);
    auto* line = bar.GetLine();
    ASSERT_NE (line, nullptr);
    auto* own = line->GetStaff (0);
    auto* other = line->GetStaff (1);
    other->SetPointSize (own->pointSize * 2);
    TItem note (144, 0);
    auto* n = static_cast<CRawNote*> (note.Bar());
    n->headCount = 1;
    n->Head (0) = TNoteHead{};
    // The item's length varies with its heads, so size has to count the one head set above.
    n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    // Late in the measure, where the room kept before the repeat end affects x.
    n->slot = 1000;
    auto& later = *score.GetTrkBar (0, 2);
    later.AddItem (*note.Bar());
    // The slot is taken from the item stored in the cell, not from the local note, so the expected
    // x rests on what the search will actually find.
    const auto* added = later.Items().FirstLive();
    ASSERT_NE (added, nullptr);
    const int slot = added->slot;
    ASSERT_GT (slot, 0);
    ASSERT_NE (BarSlotToX (bar, slot, other), BarSlotToX (bar, slot, own));
    TNoteAt at;
    ASSERT_TRUE (CCellItemContext (Cell()).FindNoteAfter (0, 0, 0, 1, at));
    // Counted from the cell: it stands in measure 1 and the note in measure 2.
    EXPECT_EQ (at.barDistance, 1);
    EXPECT_EQ (at.x, BarSlotToX (bar, slot, own));
}

// A page text of page 1 is placed from page 1's content edge (mirrored margins differ
// between pages) by the page's context.
TEST_F (CellItemContextTest, APageTextIsPlacedOnThePageOfItsContext)
{
    auto paper = score.GetPaper();
    paper.leftMargin = 900;
    paper.rightMargin = 300;
    paper.marginType = 1;
    score.SetPaper (paper);
    ASSERT_NE (score.GetPageLeftEdge (1), score.GetPageLeftEdge (0));
    TItem text (CPageText::kCode, 0);
    auto& t = static_cast<CPageText&> (*text.Bar());
    t.pageNumber = 1;
    t.boxWidth = 1200;
    t.boxHeight = 200;
    TRect onPage1;
    t.Ops().GetBounds (t, onPage1, CPageItemContext (&score, 1));
    EXPECT_FALSE (onPage1.isEmpty());
    TRect asPage0;
    // The same unchanged item is measured again with page 0's context, so a different x can come
    // only from the context.
    t.Ops().GetBounds (t, asPage0, CPageItemContext (&score, 0));
    EXPECT_NE (asPage0.getX(), onPage1.getX());
}
} // namespace
