// The printing renderer: its mapping from drawing units to device pixels, the device
// lengths of pens and corners, the widths it measures back, text placement and fitting,
// and that colours never reach the paper.

#include "render/PrArtist.h"

#include "support/RecordingPrintDevice.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A4 at 600 dpi with offsets of 100 pixels, for a page of 1020 x 1320 drawing units.
struct PrArtistTest : ::testing::Test
{
    CRecordingPrintDevice device { 4960, 7016 };
    CPrArtist artist;
    void SetUp() override { artist.Begin (device, 1020, 1320, 100, 100); }
};
} // namespace

TEST_F (PrArtistTest, MapsPointsAndLengths)
{
    struct Case
    {
        float x, y;
        double X, Y;
    };
    const Case cases[] = {
        {510, 660, 2380, 3408}, {0, 0, -100, -100}, {1020, 1320, 4860, 6916}, {102, 132, 396, 601.6}};
    for (const auto& c : cases)
    {
        const auto p = artist.ToDevice (c.x, c.y);
        EXPECT_NEAR (p.x, c.X, 1e-6) << c.x;
        EXPECT_NEAR (p.y, c.Y, 1e-6) << c.y;
    }
    EXPECT_NEAR (artist.ToDeviceX (2.0f), 9.725, 0.01);
    EXPECT_NEAR (artist.ToDeviceY (2.0f), 10.63, 0.01);
}

TEST_F (PrArtistTest, PenWidthsAndCornersAreInDevicePixels)
{
    artist.DrawThickLine (10, 10, 110, 10, 2.0f, true);
    artist.DrawDashedLine (10, 20, 110, 20, 2.0f);
    artist.DrawLine (10, 30, 110, 30, 0.1f); // at least one pixel
    ASSERT_EQ (device.strokes.size(), 3u);
    EXPECT_NEAR (device.strokes[0].pen.width, 9.725, 0.01);
    EXPECT_EQ (device.strokes[0].pen.cap, platform::TPrintPen::Cap::round);
    ASSERT_EQ (device.strokes[1].pen.dashes.size(), 2);
    EXPECT_NEAR (device.strokes[1].pen.dashes[0], 5 * 9.725, 0.05);
    EXPECT_NEAR (device.strokes[1].pen.dashes[1], 4 * 9.725, 0.05);
    EXPECT_DOUBLE_EQ (device.strokes[2].pen.width, 1.0);

    // A filled rounded rectangle's corner converts like the outlined one's: both shapes
    // keep their straight edges the same length.
    artist.FillRoundRectF (100, 100, 200, 100, 20);
    artist.StrokeRoundRect (Rect (100, 100, 200, 100), 20, 1);
    ASSERT_EQ (device.fills.size(), 1u);
    EXPECT_NEAR (device.fills[0].bounds.getWidth(), 200 * 4960.0 / 1020, 0.5);
    EXPECT_NEAR (device.strokes.back().bounds.getWidth(), 200 * 4960.0 / 1020, 0.5);
}

TEST_F (PrArtistTest, FillsAreBlackAndBackgroundsPaper)
{
    artist.SetColour (juce::Colours::red); // no effect on paper
    artist.FillRect (0, 0, 10, 10);
    artist.FillBackgroundRect (Rect (0, 0, 10, 10));
    artist.EraseRect (Rect (0, 0, 10, 10));
    artist.FillEllipse (0, 0, 0, 10); // nothing to fill
    ASSERT_EQ (device.fills.size(), 3u);
    EXPECT_FALSE (device.fills[0].paper);
    EXPECT_TRUE (device.fills[1].paper);
    EXPECT_TRUE (device.fills[2].paper);
}

TEST_F (PrArtistTest, TextIsPlacedAndMeasuredInDrawingUnits)
{
    artist.SetFont (0, 12.0f, 1, 0);
    EXPECT_TRUE (device.font.bold);
    EXPECT_FALSE (device.font.italic);
    artist.DrawTextRight (510, 660, "abc");
    ASSERT_EQ (device.texts.size(), 1u);
    EXPECT_DOUBLE_EQ (device.texts[0].x, 2380);
    EXPECT_DOUBLE_EQ (device.texts[0].y, 3408);
    EXPECT_EQ (device.texts[0].align, platform::TTextAlign::right);
    // 3 characters of 10 device pixels, divided by the horizontal factor, truncated.
    EXPECT_EQ (artist.GetTextWidth ("abc"), (int) (30.0 / (4960.0 / 1020)));
    EXPECT_NEAR (artist.GetCharWidthF ('a'), 10.0 / (4960.0 / 1020), 1e-4);

    // Turned text: the angle reaches the device font and goes back to 0 after.
    artist.DrawTextRotated ("x", 10, 10, 90);
    EXPECT_DOUBLE_EQ (device.texts.back().font.angle, 90);
    EXPECT_DOUBLE_EQ (device.font.angle, 0);
    artist.DrawTextMirrored ("ab", 100, 100, false);
    EXPECT_DOUBLE_EQ (device.texts.back().font.angle, -180);
    // Turned half round from its right end.
    EXPECT_NEAR (device.texts.back().x, std::trunc (artist.ToDevice (100.0f + (float) artist.GetTextWidth ("ab"), 0).x),
                 1e-6);
}

TEST_F (PrArtistTest, FitTextWidthScalesFromTheMeasuredWidth)
{
    artist.SetFont (0, 12.0f, 0, 0);
    artist.FitTextWidth ("abcd", 20.0f); // 40 device pixels measured, target 20 units
    EXPECT_NEAR (device.TextWidth ("abcd"), artist.ToDeviceX (20.0f), 0.01);
    // An empty text or a zero width ends at once, at the plain width.
    artist.FitTextWidth ("", 20.0f);
    artist.FitTextWidth ("abcd", 0.0f);
    EXPECT_NEAR (device.TextWidth ("abcd"), 40.0, 0.5);
}

TEST_F (PrArtistTest, ClipAndStateFollowTheCalls)
{
    EXPECT_TRUE (artist.ClipToRect (Rect (10, 20, 100, 200)));
    Rect r;
    artist.GetClipBounds (r);
    EXPECT_EQ (r, Rect (10, 20, 100, 200));
    ASSERT_EQ (device.clips.size(), 1u);
    EXPECT_NEAR (device.clips[0].getX(), 10 * 4960.0 / 1020 - 100, 1e-6);
    artist.SaveState();
    artist.ClipToRect (Rect (0, 0, 5, 5));
    artist.RestoreState();
    artist.GetClipBounds (r);
    EXPECT_EQ (r, Rect (10, 20, 100, 200));
    EXPECT_EQ (device.saves, 1);
    EXPECT_EQ (device.restores, 1);
    EXPECT_FALSE (artist.ClipToRect (Rect()));
}

TEST_F (PrArtistTest, CurvesAndArrowsReachTheDevice)
{
    artist.DrawCurve ({{0, 0}, {10, -10}, {20, -10}, {30, 0}}, 2.0f, 0, 0);
    EXPECT_EQ (device.strokes.size(), 1u); // the outline
    EXPECT_EQ (device.fills.size(), 1u);   // the crescent
    const auto before = device.strokes.size();
    artist.DrawCurve ({{0, 0}, {10, -10}, {20, -10}, {30, 0}}, 2.0f, 0, 1);
    EXPECT_GT (device.strokes.size(), before);
    artist.DrawArrow ({0, 0}, {40, -20}, false, 8.0f, 1.0f);
    artist.DrawArrow ({0, 0}, {40, 0}, true, 8.0f, 1.0f);
    EXPECT_EQ (device.fills.size(), 3u); // two heads
}

TEST_F (PrArtistTest, PicturesArePrintedInTheirDeviceRectangle)
{
    juce::Image image (juce::Image::ARGB, 40, 30, true);
    artist.DrawImage (image, Rect (102, 132, 204, 264), Rect (10, 0, 20, 30));
    artist.DrawImage (image, Rect (0, 0, 10, 10), Rect (50, 50, 10, 10)); // nothing of it
    ASSERT_EQ (device.pictures.size(), 1u);
    EXPECT_EQ (device.pictures[0].width, 20);
    EXPECT_EQ (device.pictures[0].height, 30);
    EXPECT_NEAR (device.pictures[0].area.getX(), 396, 1e-6);
    EXPECT_NEAR (device.pictures[0].area.getWidth(), 204 * 4960.0 / 1020, 1e-3);
}
