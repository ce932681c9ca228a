// The linear bar layout, the track grid, its header's loop drag and the track list.

#include "views/ViewsFixture.h"

#include "edit/UndoList.h"
#include "model/Bar.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "support/Screenshots.h"
#include "views/TrackData.h"
#include "views/TrackDataHeader.h"
#include "views/TrackList.h"
#include "views/ViewContainers.h"

using namespace kantorel;
using kantorel::test::MouseAt;
using kantorel::test::ViewsTest;

namespace
{
// Takes the snapshot at scale 1, so one image pixel is one component pixel. Tests that look up
// pixels by component coordinates depend on this.
juce::Image PaintOf (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}
} // namespace

// A bar is clocks times zoom / 200 pixels wide, but at least 1: 480 clocks at zoom 100 give 240,
// 1920 at 20 give 192. Zero clocks, or 1 clock at zoom 5 (0.025 pixels), give 1.
TEST_F (ViewsTest, BarWidthsFollowTheRule)
{
    Build (1, 4);
    struct Case
    {
        int clocks;
        float zoom, width;
    };
    for (const Case& c : {Case {480, 100, 240}, Case {1920, 20, 192}, Case {0, 20, 1}, Case {1, 5, 1}, Case {1920, 200, 1920}})
    {
        // Both lengths are set alike, so the result does not depend on which of them the width is
        // taken from.
        score.GetBars()[0].actualLength = (int16_t) c.clocks;
        score.GetBars()[0].meter.barClocks = (int16_t) c.clocks;
        EXPECT_FLOAT_EQ (GetLinearWidth (score.GetBars()[0], c.zoom), c.width) << c.clocks << " at " << c.zoom;
    }
    // Fractional widths are not carried: three bars of 10.6 pixels start at 2, 12, 22.
    for (int b = 0; b < 4; ++b)
        score.GetBars()[b].actualLength = score.GetBars()[b].meter.barClocks = 106;
    // The total is the sum of the whole-pixel widths, 4 x 10. It leaves out the 2 pixels before
    // the first bar, which is why the grid tests add a margin to it when they size the component.
    EXPECT_EQ (LayoutLinearBars (score, 20.0f), 40);
    EXPECT_FLOAT_EQ (LinearViews().bars[1].x, 12.0f);
    EXPECT_FLOAT_EQ (LinearViews().bars[2].x, 22.0f);
    CScore empty;
    EXPECT_EQ (LayoutLinearBars (empty, 20.0f), 0);
}

TEST_F (ViewsTest, PositionsComeFromTheStoredLayout)
{
    Build (1, 2000);
    LinearViews().zoom = 20;
    // At zoom 20 a 1920-clock bar takes 192 pixels, so bar 0 covers x 2 to 194 and bar 1 starts at
    // 194.
    const auto& bars = EnsureLinearLayout (score, 20.0f);
    // The binary search finds the bar a walk from the left finds.
    for (float x : {0.0f, 2.0f, 193.9f, 194.0f, 1000.5f, 383999.0f})
    {
        int walk = 0;
        while (walk < (int) bars.size() && bars[(size_t) walk].x + bars[(size_t) walk].width <= x)
            ++walk;
        EXPECT_EQ (FindFirstBarAfter (bars, x), walk) << x;
    }
    // Bar 1 starts at 2 + 192, and 96 more pixels are half its width: clock 960 of 1920, which is
    // beat 2 counted from zero with 480 clocks to a beat.
    const auto at = XToBarPosition (score, 2 + 192 + 96);
    EXPECT_EQ (at.bar, 1);
    EXPECT_EQ (at.clock, 960);
    EXPECT_EQ (at.beat, 2);
    EXPECT_EQ (XToBarPosition (score, 10000000).bar, 0); // right of the last bar
    // A pickup of one beat counts its clocks from the missing part.
    score.GetBars()[0].actualLength = 480;
    score.GetBars()[0].SetFlag (CBar::kPickup, true);
    // The stored positions still hold the old width of bar 0, so the bars are laid out again
    // before the next lookup.
    LayoutLinearBars (score, 20.0f);
    // The pickup is 48 pixels wide for its 480 clocks, so 24 pixels are 240 clocks. The missing
    // 1920 - 480 = 1440 are added in front.
    EXPECT_EQ (XToBarPosition (score, 2 + 24).clock, 1440 + 240);
}

// A range drag shifts both ends by the same number of bars and stops at the first or last bar of
// the score. A drag of one end stops one bar short of the other end, so the two never cross or
// meet.
TEST_F (ViewsTest, MovingTheWholeLoopKeepsItsLength)
{
    Build (1, 10);
    struct Case
    {
        CTrackDataHeader::LoopDrag drag;
        int start, end, from, to, wantStart, wantEnd;
    };
    using D = CTrackDataHeader::LoopDrag;
    // With ten bars the last is 9. Moving 5-8 from bar 6 to 9 asks for a shift of 3, but only 1
    // fits, giving 6-9. Moving 2-4 from 3 to 0 asks for -3 and gets -2, giving 0-2.
    for (const Case& c : {Case {D::range, 5, 8, 6, 9, 6, 9}, Case {D::range, 2, 4, 3, 0, 0, 2},
                          Case {D::range, 2, 4, 3, 9, 7, 9}, Case {D::start, 2, 4, 2, 7, 3, 4},
                          Case {D::end, 2, 4, 3, 0, 2, 3}})
    {
        score.SetLoopStartBar (c.start);
        score.SetLoopEndBar (c.end);
        // Starts at the pressed bar, since a range drag is measured from the bar the mouse was
        // last over.
        int last = c.from;
        CTrackDataHeader::DragLoopTo (score, c.drag, c.to, last);
        EXPECT_EQ (score.GetLoopStartBar(), c.wantStart) << c.start << "-" << c.end << " to " << c.to;
        EXPECT_EQ (score.GetLoopEndBar(), c.wantEnd) << c.start << "-" << c.end << " to " << c.to;
        EXPECT_LE (score.GetLoopStartBar(), score.GetLoopEndBar());
    }
}

// Painting has to cope with a score that has no tracks or bars, and then with bars of no clocks
// and rows of no height, where a division by a bar or beat length would have zero below it.
TEST_F (ViewsTest, EmptyAndDegenerateGridsPaintWithoutFault)
{
    CTrackData data;
    data.setSize (0, 0);
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);
    data.PaintGrid (g, score, {0, 0, 200, 100}); // no tracks, no bars
    Build (3, 4);
    for (auto& bar : score.GetBars())
        bar.actualLength = bar.meter.barClocks = bar.meter.beatClocks = 0;
    LinearViews().rowHeights.assign (3, 0);
    data.PaintGrid (g, score, {0, 0, 200, 100});
    CTrackDataHeader header;
    header.setSize (200, 40);
    header.PaintHeader (g, score);
    // There is nothing to compare; getting here without a crash is the result.
    SUCCEED();
}

TEST_F (ViewsTest, RowsAreFoundByTheirLaidOutTops)
{
    Build (3, 2);
    // Unequal heights put the row tops at 0, 20 and 100 and the end at 144, so a lookup that
    // divides y by one common height would fail.
    LinearViews().rowHeights = {20, 80, 44};
    CTrackList list;
    list.setSize (280, 400);
    list.Refresh();
    struct Case
    {
        int y, row;
    };
    // The bottom edge at 144 still counts as the last row; from 145 on there is no row and the
    // answer is -1.
    for (const Case& c : {Case {0, 0}, Case {19, 0}, Case {21, 1}, Case {99, 1}, Case {101, 2}, Case {144, 2}, Case {145, -1}})
        EXPECT_EQ (list.RowAt (c.y), c.row) << c.y;
    EXPECT_EQ (list.rows[1]->getY(), 20);
    EXPECT_EQ (list.rows[2]->getBounds(), juce::Rectangle<int> (0, 100, 278, 44));
    // Dropping the first row on the third (centre at y 120) moves it there in one step;
    // dropping a row on itself pushes nothing.
    const auto names = [this] { return score.GetTracks()[0].GetName() + score.GetTracks()[1].GetName() + score.GetTracks()[2].GetName(); };
    score.GetTracks()[0].SetName ("A");
    score.GetTracks()[1].SetName ("B");
    score.GetTracks()[2].SetName ("C");
    // Row 1 spans 20 to 100, so y 60 is its own centre and the order stays as it is.
    EXPECT_FALSE (list.ReorderTo (1, 60));
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_TRUE (list.ReorderTo (0, 120));
    EXPECT_EQ (names(), "BCA");
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Reorder Tracks");
    CUndoList (score).Undo();
    EXPECT_EQ (names(), "ABC");
}

TEST_F (ViewsTest, InstrumentsDropOnTheMiddleThirdOrBetweenRows)
{
    Build (2, 2);
    std::vector<std::pair<char, int>> calls;
    // The services are replaced by recorders that note the kind of call and its argument, so the
    // order of the drops is compared too.
    LinearViews().services.replaceInstrument = [&] (int t) { calls.push_back ({'r', t}); return true; };
    LinearViews().services.insertInstrumentTrack = [&] (int p) { calls.push_back ({'i', p}); return true; };
    CTrackList list;
    list.setSize (280, 400);
    list.Refresh();
    // y 22 and 60 fall in the middle thirds of rows 0 and 1 and replace their instruments. y 200
    // is below both rows and inserts at 2, the end of the list.
    for (int y : {5, 22, 40, 60, 200})
        list.DropInstrumentAt (y);
    const std::vector<std::pair<char, int>> want {{'i', 0}, {'r', 0}, {'i', 0}, {'r', 1}, {'i', 2}};
    EXPECT_EQ (calls, want);
}

TEST_F (ViewsTest, AStrokeDownTheMuteColumnSetsTheRowsAlike)
{
    Build (3, 2);
    std::vector<std::pair<int, bool>> mutes;
    // Like a real service this stub also changes the track, so the model agrees with the buttons
    // while the stroke goes on.
    LinearViews().services.setMute = [&] (int t, bool on, bool)
    {
        score.GetTracks()[t].SetMute (-1, on);
        mutes.push_back ({t, on});
    };
    // Solo calls are recorded as 100 + track, so one made by mistake would show up as {101, true}
    // instead of passing for a mute.
    LinearViews().services.setSolo = [&] (int t, bool, bool) { mutes.push_back ({100 + t, true}); };
    CTrackList list;
    list.setSize (280, 400);
    list.setVisible (true);
    list.Refresh();
    auto& pressed = list.rows[0]->mute;
    pressed.setToggleState (true, juce::sendNotificationSync);
    // Forgets what the press on row 0 recorded; only the rows reached by the stroke are compared.
    mutes.clear();
    // The stroke passes the solo of row 1, the mutes of rows 1 and 2, then row 1's again.
    const auto over = [&] (juce::Component& c) { return pressed.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const auto from = pressed.getLocalBounds().getCentre();
    // All drag events go to the pressed button, as JUCE sends them to the component where the
    // press began, with positions converted to its coordinates. Row 1's mute is passed twice but
    // set once, because it is already on.
    for (juce::Component* c : {(juce::Component*) &list.rows[1]->solo, (juce::Component*) &list.rows[1]->mute,
                               (juce::Component*) &list.rows[2]->mute, (juce::Component*) &list.rows[1]->mute})
        pressed.mouseDrag (MouseAt (pressed, over (*c), {}, 1, from));
    const std::vector<std::pair<int, bool>> want {{1, true}, {2, true}};
    EXPECT_EQ (mutes, want);
    EXPECT_TRUE (list.rows[2]->mute.getToggleState());
    EXPECT_FALSE (list.rows[1]->solo.getToggleState());
}

TEST_F (ViewsTest, ABandSelectsOnlyCellsWithContent)
{
    Build (2, 4);
    CTrackData data;
    data.setSize (LayoutLinearBars (score, 20.0f) + 4, GetTotalTrackHeight (score));
    // Over every cell: bars 0 and 2 hold notes, bar 1 of track 0 controllers, bar 3 nothing.
    data.mouseDown (MouseAt (data, {3, 3}));
    data.mouseDrag (MouseAt (data, {data.getWidth() - 1, data.getHeight() - 1}, {}, 1, {3, 3}));
    data.mouseUp (MouseAt (data, {data.getWidth() - 1, data.getHeight() - 1}, {}, 1, {3, 3}));
    std::vector<int> selected;
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < 4; ++b)
            if (score.GetTrkBar (t, b)->IsAnyStaffSelected())
                selected.push_back (t * 10 + b);
    // Each number is track x 10 + bar. Cell 11 is absent because only track 0 has controllers in
    // bar 1.
    EXPECT_EQ (selected, (std::vector<int> {0, 1, 2, 10, 12}));
    EXPECT_TRUE (data.dragRect.isEmpty());
}

TEST_F (ViewsTest, MovingMeasuresIsOneUndoableStep)
{
    Build (1, 4);
    const auto before = test::ScoreXml (score);
    CTrackData data;
    data.setSize (LayoutLinearBars (score, 20.0f) + 4, GetTotalTrackHeight (score));
    // The pressed cell must already be selected for the drag to move its measures.
    score.GetSelection().SelectCell (0, 0);
    // x 12 lies in bar 0 (2 to 194) and x 204 in bar 1 (194 to 386).
    const int x0 = 2 + 10, x1 = 2 + 192 + 10, y = 10;
    data.mouseDown (MouseAt (data, {x0, y}));
    // This drag stays within bar 0, at x 62, yet the move has already begun.
    data.mouseDrag (MouseAt (data, {x0 + 50, y}, {}, 1, {x0, y}));
    ASSERT_TRUE (data.movingMeasures);
    data.mouseDrag (MouseAt (data, {x1, y}, {}, 1, {x0, y}));
    data.mouseUp (MouseAt (data, {x1, y}, {}, 1, {x0, y}));
    EXPECT_FALSE (data.movingMeasures);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Move Measures");
    EXPECT_TRUE (test::Items (score, 0, 0, ItemType::kNote).empty());
    EXPECT_EQ (test::Items (score, 0, 1, ItemType::kNote).size(), 1u);
    CUndoList (score).Undo();
    // Bar 1 already held controllers, so comparing the whole score also shows that the target is
    // restored, not just the source.
    EXPECT_EQ (test::ScoreXml (score), before);
}

// The size of a pinch does not matter, only whether its scale is above or below 1. The flag picks
// what changes: true the zoom, false the track height.
TEST_F (ViewsTest, PinchesZoomByOneStepAndPansScrollAlongTheirLargerDirection)
{
    Build (16, 48);
    CTrackView container;
    container.setSize (600, 300);
    container.Refresh();
    auto& port = container.viewport;
    const int zoom = LinearViews().zoom, height = LinearViews().trackHeight;
    // Handed over from the grid, as the gesture tracker does with two touches.
    EXPECT_TRUE (static_cast<CGestureTarget&> (container.data).PinchGesture ({10, 10}, 1.3f, true));
    EXPECT_EQ (LinearViews().zoom, zoom + 1);
    port.PinchGesture ({}, 0.7f, false);
    // At the minimum height the pinch changes nothing, so the expected value depends on the
    // starting height.
    EXPECT_EQ (LinearViews().trackHeight, height - 1 < LinearViewState::kMinTrackHeight ? height : height - 1);
    port.PinchGesture ({}, 1.0f, true);
    EXPECT_EQ (LinearViews().zoom, zoom + 1) << "a scale of 1 changes nothing";
    port.setViewPosition (200, 40);
    // The larger movement is horizontal, so the vertical 10 is dropped. The view moves against the
    // fingers: 200 - (-50) = 250. The second pan is mainly vertical and gives 40 - 20 = 20.
    port.PanGesture (-50.0f, 10.0f);
    EXPECT_EQ (port.getViewPositionX(), 250);
    EXPECT_EQ (port.getViewPositionY(), 40);
    port.PanGesture (5.0f, 20.0f);
    EXPECT_EQ (port.getViewPositionX(), 250);
    EXPECT_EQ (port.getViewPositionY(), 20);
}

TEST_F (ViewsTest, TheViewShowsLanesMiniaturesPlayLineAndRowLayouts)
{
    Build (4, 24);
    for (int t = 0; t < 4; ++t)
        score.GetTracks()[t].color = t + 1;
    LinearViews().lanes[2] = true;
    score.GetBars()[8].meter.topNum = 3;
    // Three beats of 480 clocks make this bar narrower than the others.
    score.GetBars()[8].meter.barClocks = score.GetBars()[8].actualLength = 1440;
    CTrackView container;
    container.setSize (1100, 420);
    for (int height : {20, 44, 80})
    {
        container.Refresh();
        container.viewport.SetTrackHeight (height);
        container.setVisible (true);
        container.data.setVisible (true);
        container.data.SetPlayPosition (3, 960);
        EXPECT_TRUE (container.data.playLine.isVisible());
        // Clock 960 is half of bar 3, so the line stands 96 pixels into its 192.
        EXPECT_EQ (container.data.playLine.getX(), (int) (LinearViews().bars[3].x + 96));
        EXPECT_EQ (container.list.rows[1]->getHeight(), height);
        // The volume control needs a row higher than 40, so it is hidden at 20 and shown at 44 and
        // 80.
        EXPECT_EQ (container.list.rows[0]->volume.isVisible(), height > 40);
        const auto image = PaintOf (container);
        test::SaveScreenshot (image, "linear-view-" + juce::String (height) + ".png");
        // The cell with a note of track 0, bar 0 is filled; bar 3 (empty) is not.
        const int rowMid = container.viewport.getY() + height / 2;
        const int x0 = container.viewport.getX() + (int) LinearViews().bars[0].x + 5;
        const int x3 = container.viewport.getX() + (int) LinearViews().bars[3].x + 5;
        EXPECT_NE (image.getPixelAt (x0, rowMid), image.getPixelAt (x3, rowMid)) << height;
    }
    // A negative bar takes the play line out of its parent, not merely out of sight.
    container.data.SetPlayPosition (-1, 0);
    EXPECT_EQ (container.data.playLine.getParentComponent(), nullptr);
}

TEST_F (ViewsTest, ARowWithoutStoredVolumeOrPanShowsTheDefaultsItPlaysAt)
{
    Build (2, 2);
    // Track 0 is given -1 for volume and pan, meaning no stored value, so its row shows 100 and
    // 64. Track 1 has real values, which must come through unchanged.
    score.GetTracks()[0].SetVoiceVolume (-1, -1, false);
    score.GetTracks()[0].SetVoicePan (-1, -1, false);
    score.GetTracks()[1].SetVoiceVolume (-1, 90, false);
    score.GetTracks()[1].SetVoicePan (-1, 20, false);
    CTrackView container;
    container.setSize (800, 300);
    container.Refresh();
    container.viewport.SetTrackHeight (44);
    ASSERT_GE (container.list.rows.size(), 2u);
    container.list.Refresh();
    EXPECT_EQ ((int) container.list.rows[0]->volume.getValue(), 100);
    EXPECT_EQ ((int) container.list.rows[0]->pan.getValue(), 64);
    EXPECT_EQ ((int) container.list.rows[1]->volume.getValue(), 90);
    EXPECT_EQ ((int) container.list.rows[1]->pan.getValue(), 20);
}
