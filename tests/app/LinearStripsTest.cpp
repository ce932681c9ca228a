// The scroll view's strips: shown only in scroll view, the edge's width from the view
// position and the zoom, and the header's measure lines following the scroll.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/LinearStrips.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/TransportBar.h"
#include "commands/Dispatcher.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "util/CommandIds.h"
#include "edit/ScoreViewPort.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "render/ShownScore.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (LinearStrips, TheEdgeIsHiddenAtTheStartAndNarrowerAtHighZooms)
{
    struct Case
    {
        int viewX, left, zoom, width;
    };
    for (const auto& c : {Case {0, 40, 100, 0}, Case {40, 40, 100, 0}, Case {41, 40, 100, 280}, Case {500, 40, 200, 280},
                          Case {500, 40, 400, 230}, Case {500, 40, 800, 180}})
        EXPECT_EQ (LinearEdgeWidth (c.viewX, c.left, c.zoom), c.width) << c.viewX << " at " << c.zoom;
}

TEST (LinearStrips, FollowTheScrollViewAndItsPosition)
{
    TShownScore score;
    score.scrollView = true;
    score.scrollPageWidth = 200000;
    score.scrollZoom = 75;
    score.numBars = 40;
    score.pages.assign (1, TShownPage {});
    // Measures 200 pixels wide from x = 120 on the page.
    score.cellRect = [] (int, int bar, int& page, juce::Rectangle<int>& rect)
    {
        page = 0;
        rect = {120 + bar * 200, 40, 200, 80};
        return bar >= 0 && bar < 40;
    };
    {
        CMainView view;
        view.setBounds (0, 0, 1600, 1000);
        view.AttachScore (&score);
        auto& strips = *view.linearStrips;
        EXPECT_TRUE (strips.header.isVisible());
        EXPECT_TRUE (strips.edge.isVisible());
        EXPECT_EQ (strips.edge.getWidth(), 0) << "scrolled fully left";
        EXPECT_EQ (strips.header.getWidth(), view.pageViewport->getWidth());
        EXPECT_LE (strips.header.getBottom(), view.pageViewport->getY());

        view.pageViewport->setViewPosition (1000, 0);
        ASSERT_EQ (view.pageViewport->getViewPositionX(), 1000);
        EXPECT_EQ (strips.edge.getWidth(), 280);
        EXPECT_EQ (strips.header.offsetX, -1000);
        // A measure line where measure 6 (x = 1320 on the page) stands in the view.
        const auto image = strips.header.createComponentSnapshot (strips.header.getLocalBounds());
        const int x = 120 + 6 * 200 + strips.header.pageX - 1000;
        EXPECT_EQ (image.getPixelAt (x, 2), juce::Colour (0xffc0c0c0));
        EXPECT_NE (image.getPixelAt (x + 3, 2), juce::Colour (0xffc0c0c0));
        // Measures 4 and 5 lie under the edge strip: the header over it stays blank, and
        // measure 6 is numbered where it is seen.
        const int edge = strips.edge.getWidth();
        ASSERT_LT (120 + 5 * 200 + strips.header.pageX - 1000, edge);
        int marked = 0;
        for (int px = 0; px < edge; ++px)
            for (int py = 0; py < image.getHeight(); ++py)
                marked += image.getPixelAt (px, py) != image.getPixelAt (0, 0) ? 1 : 0;
        EXPECT_EQ (marked, 0);
        int inked = 0;
        for (int px = x + 1; px < x + 200; ++px)
            for (int py = 0; py < image.getHeight(); ++py)
                inked += image.getPixelAt (px, py) != image.getPixelAt (x + 1, 1) ? 1 : 0;
        EXPECT_GT (inked, 0) << "measure 6's number";
        // Dragging the scroll bar: the strips hear of it before the viewport moves.
        view.pageViewport->getHorizontalScrollBar().setCurrentRangeStart (400, juce::sendNotificationSync);
        ASSERT_EQ (view.pageViewport->getViewPositionX(), 400);
        EXPECT_EQ (strips.header.offsetX, -400);
        EXPECT_EQ (strips.edge.getWidth(), 280);

        score.scrollView = false;
        view.AttachScore (&score);
        EXPECT_FALSE (strips.header.isVisible());
        EXPECT_FALSE (strips.edge.isVisible());
        view.AttachScore (nullptr);
    }
    ResetAll();
}

namespace
{
juce::MouseEvent DoubleClick (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, p.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(),
                             p.toFloat(), juce::Time::getCurrentTime(), 2, false);
}

// Whether the track's cells are selected (their staff flags).
bool AnySelected (CScore& s, int track)
{
    for (int b = 0; b < s.GetBars().Count(); ++b)
        if (auto* cell = s.GetTrkBar (track, b); cell != nullptr && cell->IsAnyStaffSelected())
            return true;
    return false;
}
} // namespace

TEST (LinearStrips, ADoubleClickOnTheEdgeSelectsTheTrackUnderIt)
{
    TShownScore shown;
    shown.document = std::make_unique<CScore>();
    auto& score = *shown.document;
    ASSERT_TRUE (score.InitNew (3, 4, false));
    shown.scrollView = true;
    shown.numTracks = 3;
    shown.numBars = 4;
    // Staves 80 pixels high, one every 100 from y = 40 on the page.
    shown.cellRect = [] (int track, int bar, int& page, juce::Rectangle<int>& rect)
    {
        page = 0;
        rect = {120 + bar * 200, 40 + track * 100, 200, 80};
        return track >= 0 && track < 3;
    };
    CLinearEdge edge;
    edge.score = &shown;
    edge.page = {1, 1, 4000, 1000};
    edge.setSize (280, 1000);
    struct Case
    {
        int y, track;
    };
    for (const auto& c : {Case {10, -1}, Case {41, 0}, Case {141, 1}, Case {125, -1}, Case {320, 2}, Case {345, -1}})
        EXPECT_EQ (edge.TrackAt (c.y), c.track) << c.y;

    edge.mouseDoubleClick (DoubleClick (edge, {100, 150}, {}));
    EXPECT_TRUE (AnySelected (score, 1));
    EXPECT_FALSE (AnySelected (score, 2));
    // Shift adds the next track; without it the selection starts again.
    edge.mouseDoubleClick (DoubleClick (edge, {100, 250}, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (AnySelected (score, 1));
    EXPECT_TRUE (AnySelected (score, 2));
    edge.mouseDoubleClick (DoubleClick (edge, {100, 50}, {}));
    EXPECT_TRUE (AnySelected (score, 0));
    EXPECT_FALSE (AnySelected (score, 1));
    // Between the staves nothing changes.
    edge.mouseDoubleClick (DoubleClick (edge, {100, 130}, {}));
    EXPECT_TRUE (AnySelected (score, 0));
    ResetAll();
}

namespace
{
// A main window showing a new score of 2 tracks and 24 measures (several page systems) in
// page view.
struct ScrollSwitch : ::testing::Test
{
    ScrollSwitch()
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        InstallDocumentServices();
        InstallCommands();
        InstallMainViewHooks();
        App().mainWindow = std::make_unique<CMainWindow>();
        App().mainWindow->setSize (1400, 900);
        auto score = std::make_unique<CScore>();
        EXPECT_TRUE (score->InitNew (2, 24, false));
        EXPECT_NE (AddOpenDocument (std::move (score), {}), nullptr);
        ActivateScore (OpenDocumentCount() - 1);
        App().mainWindow->setVisible (true);
        View().ShowView (0);
        View().AttachScore (ShownScore());
    }
    ~ScrollSwitch() override
    {
        for (auto& doc : Documents().documents)
            doc->modified = doc->document != nullptr && (doc->document->SetModified (false), false);
        CloseAllForQuit();
        App().mainWindow.reset();
        ResetAll();
    }
    CMainView& View() { return *MainViews().mainView; }
};
} // namespace

// Every way into the scroll view (the transport's toggle, the view and the window commands) gives a
// page pane as wide as the scroll system and a header whose measures follow one another.
TEST_F (ScrollSwitch, ThePaneIsAsWideAsTheSystemAndTheHeaderCountsAlong)
{
    for (const int way : {0, 1, 2})
    {
        const bool byToggle = way == 0;
        auto& shown = *ShownScore();
        auto& score = *shown.document;
        ASSERT_FALSE (score.IsScrollView());
        ASSERT_GT (score.GetLines().Count(), 1);
        if (byToggle)
            View().transport->buttonClicked (&View().transport->scrollViewToggle);
        else
            RunHandler (way == 1 ? cmd::LinearView : cmd::LinearViewWindow, -1);
        ASSERT_TRUE (score.IsScrollView()) << way;
        ASSERT_TRUE (shown.scrollView);
        EXPECT_EQ (shown.scrollPageWidth, score.GetScrollWidth());
        auto* view = ScoreViews().scoreView;
        ASSERT_NE (view, nullptr);
        auto* pane = view->GetPane (0);
        ASSERT_NE (pane, nullptr);
        EXPECT_EQ (pane->getWidth(), shown.PageWidthPixels() + 302) << way;
        EXPECT_GT (pane->getWidth(), View().pageViewport->getWidth()) << "24 measures in one system";

        // The measures' cells, as the header draws them, stand one after another.
        int lastRight = -1;
        for (int b = 0; b < shown.numBars; ++b)
        {
            int page = -1;
            juce::Rectangle<int> cell;
            ASSERT_TRUE (shown.cellRect (0, b, page, cell)) << b;
            EXPECT_EQ (page, 0);
            EXPECT_GE (cell.getX(), lastRight - 1) << "measure " << b + 1;
            lastRight = cell.getRight();
        }
        EXPECT_LE (lastRight, pane->getWidth());
        auto& header = View().linearStrips->header;
        ASSERT_TRUE (header.isVisible());
        // The line before measure 3 is drawn where its cell starts in the view.
        int page = 0;
        juce::Rectangle<int> third;
        ASSERT_TRUE (shown.cellRect (0, 2, page, third));
        const int x = third.getX() + header.offsetX + header.pageX;
        ASSERT_GT (x, 3);
        ASSERT_LT (x, header.getWidth() - 3);
        const auto image = header.createComponentSnapshot (header.getLocalBounds());
        EXPECT_EQ (image.getPixelAt (x, 2), juce::Colour (0xffc0c0c0));

        if (byToggle)
            View().transport->buttonClicked (&View().transport->scrollViewToggle);
        else
            RunHandler (way == 1 ? cmd::PageView : cmd::LinearViewWindow, -1);
        EXPECT_FALSE (score.IsScrollView());
        EXPECT_FALSE (shown.scrollView);
    }
}
