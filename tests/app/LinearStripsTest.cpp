// The scroll view's strips: shown only in scroll view, the edge's width from the view
// position and the zoom, and the header's measure lines following the scroll.

#include "app/LinearStrips.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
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
    for (int b = 0; b < s.bars.Count(); ++b)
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
