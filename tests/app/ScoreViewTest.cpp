#include "app/ResetAll.h"
#include "app/DocumentServices.h"
#include "edit/PagePane.h"
#include "edit/Ruler.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "widgets/ProgressBar.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// A page viewport with its score view, as the main view builds them, without a main view.
struct ScoreViewFixture : ::testing::Test
{
    CScoreViewPort viewport;
    CScoreView view;
    TShownScore score;

    ScoreViewFixture()
    {
        ScoreViews().viewport = &viewport;
        ScoreViews().scoreView = &view;
        viewport.setViewedComponent (&view, false);
        viewport.setBounds (0, 0, 800, 600);
        score.pageWidth = 9600; // 600 pixels at zoom 75
        score.pageHeight = 12800;
        score.pageZoom = 75;
    }
    ~ScoreViewFixture() override
    {
        viewport.setViewedComponent (nullptr, false);
        ResetAll();
    }
    void Pages (int n)
    {
        score.pages.assign ((size_t) n, TShownPage {});
    }
    // Five pages of two measures of two tracks; page p starts with measure 2p.
    void TwoMeasurePages()
    {
        Pages (5);
        score.numBars = 10;
        score.numTracks = 2;
        for (int p = 0; p < 5; ++p)
            score.pages[(size_t) p].firstBar = 2 * p;
        score.cellRect = [] (int track, int bar, int& page, juce::Rectangle<int>& r)
        {
            page = bar / 2;
            r = { 50 + (bar % 2) * 250, 100 + 60 * track, 100, 40 };
            return true;
        };
    }
    std::vector<int> PaneXs() const
    {
        std::vector<int> xs;
        for (int i = 0; i < view.GetPaneCount(); ++i)
            xs.push_back (view.GetPane (i)->getX());
        return xs;
    }
};
} // namespace

TEST_F (ScoreViewFixture, PagesSideBySide)
{
    Pages (5);
    ASSERT_TRUE (view.SetScore (&score));
    EXPECT_EQ (PaneXs(), (std::vector<int> { 0, 610, 1220, 1830, 2440 }));
    EXPECT_EQ (view.getWidth(), 3050);
    EXPECT_EQ (view.getHeight(), 800 + 10);
    EXPECT_EQ (view.GetPane (0)->getBounds(), juce::Rectangle<int> (0, 0, 602, 802));
}

TEST_F (ScoreViewFixture, FacingPagesTouchInSpreads)
{
    Pages (5);
    score.facingPages = true;
    ASSERT_TRUE (view.SetScore (&score));
    // After each odd page that is not the last the next page follows with a 1-pixel gap.
    EXPECT_EQ (PaneXs(), (std::vector<int> { 0, 610, 1211, 1821, 2422 }));
}

TEST_F (ScoreViewFixture, PagesOneUnderTheOther)
{
    Pages (3);
    score.arrangement = 1;
    ASSERT_TRUE (view.SetScore (&score));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (view.GetPane (i)->getPosition(), juce::Point<int> (0, i * 810));
    EXPECT_EQ (view.getWidth(), 610);
    EXPECT_EQ (view.getHeight(), 3 * 810);
}

TEST_F (ScoreViewFixture, FullScreenStartsAtThree)
{
    Pages (2);
    ScoreViews().fullScreen = true;
    ASSERT_TRUE (view.SetScore (&score));
    EXPECT_EQ (view.GetPane (0)->getPosition(), juce::Point<int> (3, 3));
    EXPECT_EQ (view.GetPane (1)->getPosition(), juce::Point<int> (613, 3));
}

TEST_F (ScoreViewFixture, BlankFlagReplacesOnlyThatPane)
{
    Pages (3);
    ASSERT_TRUE (view.SetScore (&score));
    auto* first = view.GetPane (0);
    auto* third = view.GetPane (2);
    score.pages[1].blank = true;
    ASSERT_TRUE (view.SetScore (&score));
    EXPECT_EQ (view.GetPane (0), first);
    EXPECT_EQ (view.GetPane (2), third);
    EXPECT_TRUE (view.GetPane (1)->IsBlankPane());
    EXPECT_EQ (view.GetPane (1)->getX(), 610);
    // Fewer pages drop the last panes; a scroll-view score has one.
    Pages (1);
    ASSERT_TRUE (view.SetScore (&score));
    EXPECT_EQ (view.GetPaneCount(), 1);
    Pages (4);
    score.scrollView = true;
    ASSERT_TRUE (view.SetScore (&score));
    EXPECT_EQ (view.GetPaneCount(), 1);
}

TEST_F (ScoreViewFixture, ZoomScalesPanes)
{
    Pages (2);
    score.pageZoom = 135; // (135 + 25) / 1600 = 0.1
    ASSERT_TRUE (view.SetScore (&score));
    EXPECT_EQ (view.GetPane (0)->getWidth(), 960 + 2);
    EXPECT_EQ (view.GetPane (1)->getX(), 970);
}

TEST_F (ScoreViewFixture, PinchOutsideRangeDoesNothing)
{
    Pages (1);
    score.pageZoom = 600;
    ASSERT_TRUE (view.SetScore (&score));
    int asked = -1;
    ScoreViews().setZoom = [&] (int z) { asked = z; };
    EXPECT_EQ (view.PinchZoom (1.5f), -1);
    EXPECT_EQ (asked, -1);
    EXPECT_EQ (view.PinchZoom (0.5f), 300);
    EXPECT_EQ (asked, 300);
    score.pageZoom = 30;
    EXPECT_EQ (view.PinchZoom (0.5f), -1);
}

TEST_F (ScoreViewFixture, ScrollingToPagesAndBars)
{
    Pages (5);
    score.numBars = 20;
    score.barLeftX = [] (int bar) { return bar * 100; };
    ASSERT_TRUE (view.SetScore (&score));
    viewport.setViewPosition (500, 100);
    ScrollViewToBar (0);
    EXPECT_EQ (viewport.getViewPositionX(), 0);
    ScrollViewToBar (7);
    EXPECT_EQ (viewport.getViewPositionX(), 690);
    ScrollViewToPage (99); // clamped to the last page
    EXPECT_EQ (viewport.getViewPositionX(), 3050 - 800); // clamped by the framework to the view's width
    ScrollViewToPageCorner (1);
    EXPECT_EQ (viewport.getViewPosition(), juce::Point<int> (600, 0)); // y clamped at 0
    EXPECT_EQ (view.FindPageAt ({ 615, 20 }), view.GetPane (1));
    EXPECT_EQ (view.FindPageAt ({ 605, 20 }), nullptr); // the gap between pages
    EXPECT_EQ (GetPageComponent (5), nullptr);
    EXPECT_EQ (GetPagePane (-1), nullptr);
}

TEST_F (ScoreViewFixture, ClearPanesEmptiesTheView)
{
    Pages (3);
    ASSERT_TRUE (view.SetScore (&score));
    view.ClearPanes();
    EXPECT_EQ (view.GetPaneCount(), 0);
    EXPECT_EQ (view.getNumChildComponents(), 0);
    EXPECT_TRUE (view.SetScore (nullptr));
}

TEST (Ruler, UnitSteps)
{
    const auto cm = RulerUnit (1, 100, 75, false);
    EXPECT_NEAR (cm.step, 472.44094 / 16.0 / 8.0, 1e-6); // 29.5 px per cm
    EXPECT_NEAR (cm.step, 3.69, 0.01);
    EXPECT_EQ (cm.stepsPerNumber, 8);
    const auto inch = RulerUnit (0, 100, 75, false);
    EXPECT_NEAR (inch.step, 1200.0 / 16.0 / 16.0, 1e-9);
    EXPECT_EQ (inch.stepsPerNumber, 16);
    EXPECT_NEAR (RulerUnit (1, 100, 75, true).step, 472.44094 / 4.0 / 8.0, 1e-6);
}

TEST_F (ScoreViewFixture, RulerLeavesCornerFreeAndDrawsMarker)
{
    Pages (1);
    ASSERT_TRUE (view.SetScore (&score));
    juce::Component parent;
    parent.setBounds (0, 0, 800, 640);
    CRuler ruler (true);
    parent.addAndMakeVisible (ruler);
    parent.addAndMakeVisible (viewport);
    ruler.setBounds (0, 0, 800, 16);
    viewport.setBounds (26, 26, 774, 600);
    auto image = ruler.createComponentSnapshot (ruler.getLocalBounds(), true, 1.0f);
    const auto grey = juce::Colour (0xffd3d3d3);
    for (int x = 1; x < 16; ++x)
        for (int y = 0; y < 15; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), grey) << x << "," << y;
    // The page starts at x = 26 in the ruler: a full-height major line there.
    EXPECT_NE (image.getPixelAt (26, 2), grey);
    ruler.SetMarker (100);
    image = ruler.createComponentSnapshot (ruler.getLocalBounds(), true, 1.0f);
    EXPECT_NE (image.getPixelAt (100 + 16 + 3, 2), grey);
}

TEST (ProgressBar, HalfFillsLeftHalf)
{
    CProgressBar bar;
    bar.setBounds (0, 0, 101, 4);
    Progress().fraction = 0.5;
    auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
    EXPECT_GT (image.getPixelAt (49, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 1).getAlpha(), 0); // 101 * 0.5 truncated = 50 pixels: 0..49
    Progress().fraction = 0.0;
    image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (0, 1).getAlpha(), 0);
}

TEST_F (ScoreViewFixture, ShowPositionScrollsTheCellIntoView)
{
    Pages (5);
    score.numBars = 10;
    score.numTracks = 2;
    // Cell of track t, bar b: on page b / 2, 100 x 40 at (50 + (b % 2) * 250, 100 + 60 t).
    score.cellRect = [] (int track, int bar, int& page, juce::Rectangle<int>& r)
    {
        page = bar / 2;
        r = { 50 + (bar % 2) * 250, 100 + 60 * track, 100, 40 };
        return true;
    };
    ASSERT_TRUE (view.SetScore (&score));
    viewport.setViewPosition (0, 0);
    // Already in view: nothing moves.
    view.ShowPosition (0, 0, 0, -1);
    EXPECT_EQ (viewport.getViewPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (ScoreViews().currentPagePane, view.GetPane (0));
    // Bar 5 lies on page 2 (x 1220): band 1520..1620 right of the view, margin
    // min ((800 - 100) / 4, 100 / 4) = 25.
    view.ShowPosition (1, 5, 0, -1);
    EXPECT_EQ (viewport.getViewPositionX(), 1220 + 1 + 300 - 25); // inside the pane's frame
    EXPECT_EQ (ScoreViews().currentPagePane, view.GetPane (2));
    // A measure past the end is clamped to the last one.
    view.ShowPosition (0, 99, 0, -1);
    EXPECT_EQ (ScoreViews().currentPagePane, view.GetPane (4));
}

TEST_F (ScoreViewFixture, AMeasureWiderThanTheViewWithItsStartShownDoesNotScroll)
{
    Pages (1);
    score.pageWidth = 32000; // 2000 pixels at zoom 75: wider than the view
    score.numBars = 2;
    score.numTracks = 1;
    // Bar 0 starts 150 pixels in (after the margin, clef and names) and is 1700 wide; bar 1
    // starts beyond the view.
    score.cellRect = [] (int, int bar, int& page, juce::Rectangle<int>& r)
    {
        page = 0;
        r = bar == 0 ? juce::Rectangle<int> { 150, 100, 1700, 40 } : juce::Rectangle<int> { 1860, 100, 100, 40 };
        return true;
    };
    ASSERT_TRUE (view.SetScore (&score));
    viewport.setViewPosition (0, 0);
    view.ShowPosition (0, 0, 0, -1);
    EXPECT_EQ (viewport.getViewPositionX(), 0);
    // A measure whose start lies right of the view is still brought in.
    view.ShowPosition (0, 1, 0, -1);
    EXPECT_GT (viewport.getViewPositionX(), 1000);
}

TEST_F (ScoreViewFixture, PlayingIntoAPagesFirstMeasureTurnsToThatPage)
{
    TwoMeasurePages();
    ASSERT_TRUE (view.SetScore (&score));
    const int page2 = view.GetPane (2)->getX();
    ASSERT_EQ (page2, 1220);
    struct Case
    {
        bool playing;
        int measure;
        int expectedX;
    };
    // The view shows page 1 and the left of page 2, whose first measure's band (1271..1371)
    // already lies inside it.
    const Case cases[] = {
        { true, 4, page2 },   // a page turn: page 2 from its left edge
        { false, 4, 600 },    // not playing: the band is in view, nothing moves
        { true, 3, 600 },     // not a page's first measure
    };
    for (const auto& c : cases)
    {
        viewport.setViewPosition (600, 0);
        ScoreViews().clockRunning = c.playing;
        view.ShowPosition (0, c.measure, 0, -1);
        EXPECT_EQ (viewport.getViewPositionX(), c.expectedX) << c.playing << " " << c.measure;
    }
    ScoreViews().clockRunning = false;
}

TEST_F (ScoreViewFixture, PlayingOnPastTheViewsRightEdgeShowsTheWholePage)
{
    TwoMeasurePages();
    ASSERT_TRUE (view.SetScore (&score));
    const auto page2 = view.GetPane (2)->getBounds();
    ASSERT_LE (page2.getWidth(), 800);
    // The view shows page 1 and the left of page 2; measure 5 lies past its right edge.
    viewport.setViewPosition (600, 0);
    ScoreViews().clockRunning = true;
    view.ShowPosition (0, 5, 0, -1);
    const auto shown = viewport.getViewArea();
    EXPECT_TRUE (shown.getX() <= page2.getX() && shown.getRight() >= page2.getRight())
        << "the page from its left edge to its right: " << shown.toString() << " / " << page2.toString();
    // A measure on a page the view shows whole moves nothing.
    const auto before = viewport.getViewPosition();
    view.ShowPosition (0, 4, 0, -1);
    EXPECT_EQ (viewport.getViewPosition(), before);
    ScoreViews().clockRunning = false;
    // Not playing, the measure is brought in with the margin before it.
    viewport.setViewPosition (600, 0);
    view.ShowPosition (0, 5, 0, -1);
    EXPECT_EQ (viewport.getViewPositionX(), page2.getX() + 1 + 300 - 25);
}
