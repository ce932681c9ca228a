// The event list: the rows of the current measure's items, the header's values, and the
// window that shows them.

#include "ViewsFixture.h"

#include "items/RawNote.h"
#include "model/Bar.h"
#include "support/Screenshots.h"
#include "views/EventList.h"

using namespace kantorel;
using kantorel::test::TRecord;

namespace
{
// Adds nothing to the base fixture, which provides the score and Build; it gives these tests a
// suite name of their own.
struct EventList : test::ViewsTest
{
};
} // namespace

TEST (EventListFormat, BeatAndClockAreThreeDigitsEach)
{
    // The clock is divided by the beat length, and beats count from 1: 500 / 480 is 1 with a rest
    // of 20, so "002:020". A negative clock shows as the start of the first beat. A beat length of
    // zero or less must not be divided by; the whole clock then counts within the first beat.
    struct Case
    {
        int clock, beat;
        const char* text;
    } cases[] = {
        {0, 480, "001:000"},   {479, 480, "001:479"}, {500, 480, "002:020"}, {1900, 960, "002:940"},
        {-30, 480, "001:000"}, {100, 0, "001:100"},   {13, -5, "001:013"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (FormatBeatClock (c.clock, c.beat), c.text) << c.clock << " " << c.beat;
}

TEST (EventListFormat, PixelWidthFollowsTheZoomOrTheFixedZoom)
{
    // Without the fixed zoom, the width is multiplied by the zoom plus 25 and divided by 1600:
    // 1600 * (75 + 25) / 1600 = 100. With the flag set, the 25 is not added, so 400 stays 400.
    EXPECT_EQ (ListPixelWidth (1600, 75, false), 100);
    EXPECT_EQ (ListPixelWidth (1600, 775, false), 800);
    EXPECT_EQ (ListPixelWidth (1600, 400, true), 400);
    // The product exceeds 32 bits although the result, 1031250000, fits an int, so the
    // multiplication must be done in 64 bits.
    EXPECT_EQ (ListPixelWidth (2000000000, 800, false), (int) (2000000000LL * 825 / 1600));
}

TEST_F (EventList, RowsListEveryTracksItemsOfTheMeasureInClockOrder)
{
    // Three tracks of four measures.
    Build (3, 4);
    // Measure 0: one note per track at clock 480 (pitch 48 + 4 x track).
    const auto rows = ListMeasureItems (score, 0);
    // Points into rows, so rows must stay unchanged while these are used.
    std::vector<const TListRow*> notes;
    for (const auto& r : rows)
        if (r.type == ItemTypeInfo (ItemType::kNote).name)
            notes.push_back (&r);
    // Stops the test here if the count is wrong, since the loop below indexes three entries.
    ASSERT_EQ (notes.size(), 3u);
    for (int t = 0; t < 3; ++t)
    {
        EXPECT_EQ (notes[(size_t) t]->track, juce::String (t));
        // Clock 480 is exactly one beat of 480 in, so it shows as the start of the second beat.
        EXPECT_EQ (notes[(size_t) t]->beatClock, "002:000");
        EXPECT_EQ (notes[(size_t) t]->clock, "480");
        EXPECT_EQ (notes[(size_t) t]->params, juce::String (48 + 4 * t) + " (64)");
    }
    // Tracks come in order: no row of a later track before one of an earlier track.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE (rows[i - 1].track.getIntValue(), rows[i].track.getIntValue());

    // Measure 1: track 0's controller ramp, number ":" value, in clock order.
    juce::StringArray controllers, beats;
    for (const auto& r : ListMeasureItems (score, 1))
        if (r.type == ItemTypeInfo (ItemType::kController).name)
        {
            controllers.add (r.params);
            beats.add (r.beatClock);
            EXPECT_EQ (r.slot, "-"); // the record's slot field holds its data bytes
        }
    EXPECT_EQ (controllers.joinIntoString (","), "7:10,7:40,7:70,7:100");
    EXPECT_EQ (beats.joinIntoString (","), "001:000,002:000,003:000,004:000");
}

TEST_F (EventList, APlaybackOffsetShowsBesideTheClock)
{
    Build (1, 1);
    TRecord early (ItemType::kNote, 960, 0, 60);
    // Set before the record is added, so the item in the score carries the offset from the start.
    early.Bar()->SetPlayOffset (-12);
    score.GetTrkBar (0, 0)->AddItem (*early);
    // The measure already holds other items, so the row is searched for rather than expected at a
    // fixed place.
    bool found = false;
    for (const auto& r : ListMeasureItems (score, 0))
        if (r.clock == "-12  960")
            found = true;
    EXPECT_TRUE (found);
}

TEST_F (EventList, MeasuresOutsideTheScoreListNothing)
{
    Build (2, 2);
    // One below the first measure, one past the last, and far beyond.
    for (int bar : {-1, 2, 1000})
    {
        EXPECT_TRUE (ListMeasureItems (score, bar).empty()) << bar;
        EXPECT_FALSE (DescribeListMeasure (score, bar, 100, false).valid) << bar;
    }
    // A score without measures: the window's list stays empty.
    CScore empty;
    // Declared after the empty score, so the view is destroyed before the score it was given.
    CListMainView view;
    view.Refresh ({&empty, 0, 100, false});
    EXPECT_TRUE (view.Port().View().Rows().empty());
    EXPECT_FALSE (view.Header().Measure().valid);
    view.Refresh ({});
    EXPECT_TRUE (view.Port().View().Rows().empty());
}

TEST_F (EventList, ANoteClaimingMoreHeadsThanItsRecordHoldsListsOnlyTheHeldOnes)
{
    Build (1, 1);
    TRecord note (ItemType::kNote, 0, 0, 72);
    // The pointer leads to the item inside the score, which is the one the list reads.
    auto* stored = score.GetTrkBar (0, 0)->AddItem (*note);
    ASSERT_NE (stored, nullptr);
    static_cast<CRawNote*> (stored)->headCount = 200; // the record holds one head
    bool found = false;
    // The text is compared as a whole, so further heads listed in it would make the match fail.
    for (const auto& r : ListMeasureItems (score, 0))
        if (r.params == "72 (64)")
            found = true;
    // The true count goes back before the check and before the score is torn down, so nothing
    // later walks heads that do not exist.
    static_cast<CRawNote*> (stored)->headCount = 1;
    EXPECT_TRUE (found);
}

TEST_F (EventList, TheHeaderDescribesTheMeasure)
{
    Build (1, 2);
    auto* bar = score.GetBar (1);
    bar->width = 3200;
    bar->bcWidth = 77;
    // At zoom 75 the width is 3200 * (75 + 25) / 1600 = 200 pixels.
    const auto m = DescribeListMeasure (score, 1, 75, false);
    ASSERT_TRUE (m.valid);
    EXPECT_EQ (m.bar, 1);
    EXPECT_EQ (m.logWidth, 3200);
    EXPECT_EQ (m.pixWidth, 200);
    EXPECT_EQ (m.bcWidth, 77);
    EXPECT_EQ (m.totalClocks, bar->GetLength());
    EXPECT_TRUE (m.space.startsWith ("Space = "));
    EXPECT_LE (m.columns.size(), 8u);
}

TEST_F (EventList, TheWindowTogglesFollowsTheCurrentMeasureAndOnlyHidesOnClose)
{
    Build (2, 4);
    CListWnd window;
    EXPECT_EQ (window.getName(), "List Window");
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (800, 100, 800, 400));
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_FALSE (window.getWantsKeyboardFocus());
    int bar = 0;
    // A callback rather than a fixed value: the window asks it for the current measure, so a later
    // change of bar is picked up at the next refresh.
    window.source = [&] { return TListSource {&score, bar, 100, false}; };
    EXPECT_FALSE (window.isVisible());
    // Toggle returns the new visibility. Showing the window also fills it, as the row check below
    // passes without a call to Refresh.
    EXPECT_TRUE (window.Toggle());
    EXPECT_TRUE (window.isVisible());
    EXPECT_EQ (window.Main().Header().getHeight(), CListHeader::kHeight);
    EXPECT_EQ (window.Main().Port().View().getHeight(), CListViewPort::kContentHeight);
    // The list is as wide as the visible part of the viewport, so it needs no sideways scrolling.
    EXPECT_EQ (window.Main().Port().View().getWidth(), window.Main().Port().getMaximumVisibleWidth());
    EXPECT_EQ (window.Main().Port().View().Rows(), ListMeasureItems (score, 0));
    bar = 1;
    window.Refresh();
    EXPECT_EQ (window.Main().Port().View().Rows(), ListMeasureItems (score, 1));
    EXPECT_EQ (window.Main().Header().Measure().bar, 1);
    test::SaveScreenshot (window.createComponentSnapshot (window.getLocalBounds()), "event-list.png");
    // Closing only hides the window; the same object can be shown again by the next Toggle.
    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (window.Toggle());
    EXPECT_FALSE (window.Toggle());
    EXPECT_FALSE (window.isVisible());
}
