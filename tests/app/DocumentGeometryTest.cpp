// Where the views find the cells and measures of an open document, and what closing a
// document leaves behind in the drawing state.

#include "app/ResetAll.h"
#include "app/DocumentServices.h"
#include "app/PartViews.h"
#include "app/TransportBar.h"
#include "panels/LayoutPanel.h"
#include "../widgets/WidgetTestSupport.h"
#include "edit/PagePane.h"
#include "files/OpenResult.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct DocumentGeometry : ::testing::Test
{
    CScoreViewPort viewport;
    CScoreView view;

    void SetUp() override
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        ScoreViews().viewport = &viewport;
        ScoreViews().scoreView = &view;
        viewport.setViewedComponent (&view, false);
        viewport.setBounds (0, 0, 800, 600);
    }
    void TearDown() override
    {
        ResetAll(); // the documents close while the views are there
        viewport.setViewedComponent (nullptr, false);
    }
    TShownScore* Open()
    {
        if (OpenScoreFile (test::fixture ("scores/small-score.kntx"), true) != kOpenOk)
            return nullptr;
        auto* shown = ShownScore();
        if (shown != nullptr)
            view.SetScore (shown);
        return shown;
    }
    // The first measure that a layout put on the page.
    static int FirstBarOnPage (CScore& score, int page)
    {
        for (int b = 0; b < score.GetBars().Count(); ++b)
            if (auto* line = score.GetBars()[b].GetLine(); line != nullptr && line->GetPageIndex() == page)
                return b;
        return -1;
    }
    static int InkPixels (const juce::Image& image)
    {
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;
        return ink;
    }
    static juce::Image DrawPage (const TShownScore& shown, int page)
    {
        juce::Image image (juce::Image::RGB, shown.PageWidthPixels(), shown.PageHeightPixels(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        DrawShownPage (g, shown, page, image.getBounds());
        return image;
    }
};
} // namespace

TEST_F (DocumentGeometry, CellRectanglesNameTheirPageAndLieInsideIt)
{
    auto* shown = Open();
    ASSERT_NE (shown, nullptr) << Files().lastError;
    auto& score = *shown->document;
    ASSERT_GT (shown->PageCount(), 1);
    const int bar = FirstBarOnPage (score, 1);
    ASSERT_GT (bar, 0);
    const juce::Rectangle<int> page (0, 0, shown->PageWidthPixels(), shown->PageHeightPixels());

    for (int track = 0; track < shown->numTracks; ++track)
    {
        int p = -1;
        juce::Rectangle<int> cell;
        ASSERT_TRUE (shown->cellRect (track, bar, p, cell)) << track;
        EXPECT_EQ (p, 1);
        EXPECT_FALSE (cell.isEmpty());
        EXPECT_TRUE (page.contains (cell)) << cell.toString();
        // The next measure of the system stands to its right, the lower track below.
        juce::Rectangle<int> next;
        ASSERT_TRUE (shown->cellRect (track, bar + 1, p, next));
        EXPECT_EQ (p, 1);
        EXPECT_GE (next.getX(), cell.getRight() - 1);
        EXPECT_EQ (shown->barLeftX (bar), cell.getX());
        if (track > 0)
        {
            juce::Rectangle<int> above;
            ASSERT_TRUE (shown->cellRect (track - 1, bar, p, above));
            EXPECT_GT (cell.getY(), above.getBottom());
        }
    }
    // The rectangle follows the view's zoom.
    int p = 0;
    juce::Rectangle<int> at75, at150;
    const int zoom = shown->pageZoom;
    ASSERT_NE (zoom, 150);
    ASSERT_TRUE (shown->cellRect (0, bar, p, at75));
    shown->pageZoom = 150;
    ASSERT_TRUE (shown->cellRect (0, bar, p, at150));
    EXPECT_NEAR (at150.getX(), at75.getX() * 175 / (zoom + 25), 3);

    // Outside the score there is no cell.
    for (auto [track, measure] : { std::pair { -1, 0 }, { 0, -1 }, { 2, 0 }, { 0, 40 } })
        EXPECT_FALSE (shown->cellRect (track, measure, p, at75)) << track << " " << measure;
    EXPECT_EQ (shown->barLeftX (1000), 0);
}

TEST_F (DocumentGeometry, ShowingAndScrollingToAMeasureBringItIntoView)
{
    auto* shown = Open();
    ASSERT_NE (shown, nullptr) << Files().lastError;
    const int bar = FirstBarOnPage (*shown->document, 1) + 1;
    ASSERT_GT (bar, 1);
    auto* pane = view.GetPane (1);
    ASSERT_NE (pane, nullptr);
    int page = 0;
    juce::Rectangle<int> cell;
    ASSERT_TRUE (shown->cellRect (1, bar, page, cell));
    const auto inView = cell + pane->getPosition() + juce::Point<int> (1, 1);

    viewport.setViewPosition (0, 0);
    ASSERT_FALSE (viewport.getViewArea().intersects (inView));
    view.ShowPosition (1, bar, 0, -1);
    EXPECT_TRUE (viewport.getViewArea().contains (inView)) << viewport.getViewArea().toString() << " " << inView.toString();
    EXPECT_EQ (ScoreViews().currentPagePane, pane);

    viewport.setViewPosition (0, inView.getY() - 10);
    shown->currentTrack = 1;
    ScrollViewToBar (bar);
    // Ten pixels left of the measure, or as far as the view reaches.
    EXPECT_EQ (viewport.getViewPositionX(), std::min (inView.getX() - 10, view.getWidth() - viewport.getViewWidth()));
    EXPECT_TRUE (viewport.getViewArea().contains (inView.getTopLeft()));
}

TEST_F (DocumentGeometry, ClosingADocumentLeavesNoPointersIntoIt)
{
    auto* first = Open();
    ASSERT_NE (first, nullptr) << Files().lastError;
    EXPECT_GT (InkPixels (DrawPage (*first, 0)), 1000);
    // A drawing pass cut short keeps items of the document in the deferred list.
    auto& cell = first->document->GetTracks()[0].Cells()[0];
    ASSERT_NE (cell.Items().FirstLive(), nullptr);
    ScoreDrawing().Defer (cell.Items().FirstLive(), &cell);
    int page = 0;
    juce::Rectangle<int> r;
    ASSERT_TRUE (first->cellRect (0, 0, page, r));

    CloseAllForQuit();
    EXPECT_TRUE (ScoreDrawing().deferred.empty());
    EXPECT_EQ (Model().shownScore, nullptr);

    auto* second = Open();
    ASSERT_NE (second, nullptr) << Files().lastError;
    EXPECT_GT (InkPixels (DrawPage (*second, 1)), 1000);
    EXPECT_GT (InkPixels (DrawPage (*second, 0)), 1000);
}

TEST_F (DocumentGeometry, PaintingAnotherDocumentsPageKeepsTheShownDocument)
{
    auto* first = Open();
    ASSERT_NE (first, nullptr) << Files().lastError;
    auto* second = Open();
    ASSERT_NE (second, nullptr) << Files().lastError;
    ASSERT_NE (first, second);
    ASSERT_EQ (Model().shownScore, second->document.get());

    EXPECT_GT (InkPixels (DrawPage (*first, 0)), 1000);
    EXPECT_EQ (ShownScore(), second);
    EXPECT_EQ (Model().shownScore, second->document.get());
    EXPECT_EQ (Model().fullScore, second->document.get());

    // The shown document's own pages draw as before, and it stays shown.
    EXPECT_GT (InkPixels (DrawPage (*second, 1)), 1000);
    EXPECT_EQ (Model().shownScore, second->document.get());
}

// A part shown from the parts list: the views draw the part's document, the full score
// comes back with row 0, and closing the document with a part shown leaves nothing behind.
TEST_F (DocumentGeometry, ThePartShownIsWhatTheViewsDraw)
{
    auto* shown = Open();
    ASSERT_NE (shown, nullptr);
    auto& full = *shown->document;
    if (full.GetTracks().Count() < 2)
        GTEST_SKIP() << "the fixture has one track";
    full.InitParts();
    ASSERT_GE (full.GetPartCount(), 2);
    EXPECT_EQ (shown->Viewed(), &full);
    ASSERT_TRUE (ShowPartView (full, 1, false));
    auto* part = shown->Viewed();
    ASSERT_NE (part, &full);
    EXPECT_EQ (part, Model().shownScore);
    EXPECT_EQ (part->GetFullScorePointer(), &full);
    EXPECT_EQ (shown->numTracks, part->GetTracks().Count()) << "the views read the part";
    EXPECT_EQ (shown->pageWidth, part->GetPaper().width);
    juce::Image image (juce::Image::ARGB, shown->PageWidthPixels(), shown->PageHeightPixels(), true);
    {
        juce::Graphics g (image);
        DrawShownPage (g, *shown, 0, image.getBounds());
    }
    EXPECT_GT (InkPixels (image), 0);
    // Made again from its record: still shown.
    ASSERT_TRUE (ShowPartView (full, 1, true));
    EXPECT_NE (shown->Viewed(), &full);
    ASSERT_TRUE (ShowPartView (full, -1, false));
    EXPECT_EQ (shown->Viewed(), &full);
    EXPECT_EQ (Model().shownScore, &full);
    EXPECT_EQ (full.GetShownPart(), -1);
    EXPECT_EQ (shown->numTracks, full.GetTracks().Count());
    // Closing with a part shown.
    ASSERT_TRUE (ShowPartView (full, 0, false));
    Documents().Reset();
    EXPECT_EQ (Model().shownScore, nullptr);
}

// The user's way there: a click on a part's row of the layout panel's parts list, and the
// transport bar's parts menu back to the master score.
TEST_F (DocumentGeometry, AClickOnAPartsRowShowsThePart)
{
    auto* shown = Open();
    ASSERT_NE (shown, nullptr);
    auto& full = *shown->document;
    full.InitParts();
    ASSERT_GE (full.GetPartCount(), 2);
    InstallPartViews();
    CLayoutPanel panel;
    panel.setSize (300, 700);
    panel.ShowPage (1);
    panel.Refresh();
    auto& table = panel.partsPage.table;
    const int row = panel.partsPage.EntryToRow (1, 0);
    auto* cell = table.getComponentForRowNumber (row);
    ASSERT_NE (cell, nullptr);
    cell->mouseDown (test::mouseAt (*cell, {20, 8}));
    cell->mouseUp (test::mouseAt (*cell, {20, 8}));
    EXPECT_EQ (panel.partsPage.selectedRow, row);
    ASSERT_NE (shown->Viewed(), &full) << "the views show the part";
    EXPECT_EQ (full.GetShownPart(), 1);
    ASSERT_TRUE ((bool) TransportBar().showPartRow);
    // The menu hands its item less one: 0 "Master Score", 1 + k part k.
    TransportBar().showPartRow (1);
    EXPECT_EQ (full.GetShownPart(), 0);
    EXPECT_EQ (panel.partsPage.selectedRow, 1);
    TransportBar().showPartRow (0);
    EXPECT_EQ (shown->Viewed(), &full);
    EXPECT_EQ (panel.partsPage.selectedRow, 0);
    LayoutPanels().Reset();
    TransportBar().showPartRow = nullptr;
}

// The score/parts toggle: the full score shows the part of the current track, and the part
// the full score again.
TEST_F (DocumentGeometry, TheScorePartsToggleShowsThePartOfTheCurrentTrackAndBack)
{
    auto* shown = Open();
    ASSERT_NE (shown, nullptr);
    auto& full = *shown->document;
    if (full.GetTracks().Count() < 2)
        GTEST_SKIP() << "the fixture has one track";
    full.InitParts();
    ASSERT_GE (full.GetPartCount(), 2);
    InstallPartViews();
    CLayoutPanel panel;
    panel.setSize (300, 700);
    panel.ShowPage (1);
    panel.Refresh();
    const int expected = full.FindPartOfTrack (1);
    ASSERT_GE (expected, 0);
    full.GetCurrentPos().track = 1;
    EXPECT_TRUE (ToggleScoreParts (*shown));
    EXPECT_EQ (full.GetShownPart(), expected);
    EXPECT_NE (shown->Viewed(), &full);
    EXPECT_FALSE (ToggleScoreParts (*shown));
    EXPECT_EQ (shown->Viewed(), &full);
    LayoutPanels().Reset();
    TransportBar().showPartRow = nullptr;
}
