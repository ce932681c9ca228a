// The scroll view's strips: shown only in scroll view, the edge's width from the view
// position and the zoom, and the header's measure lines following the scroll.

#include "app/LinearStrips.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "edit/ScoreViewPort.h"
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

        score.scrollView = false;
        view.AttachScore (&score);
        EXPECT_FALSE (strips.header.isVisible());
        EXPECT_FALSE (strips.edge.isVisible());
        view.AttachScore (nullptr);
    }
    ResetAll();
}
