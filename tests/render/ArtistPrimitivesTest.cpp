// The arithmetic of the shared line, shape and staff bodies, seen through the primitives
// they resolve to.

#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::ArtistCall;
using kantorel::test::RecordingArtist;

namespace
{
struct Primitives : ::testing::Test
{
    RecordingArtist a;

    // Keeps the order in which the calls were recorded. The comparison is exact: floats arrive
    // widened to double, so an expected 1.4f matches where a plain 1.4 would not.
    std::vector<std::vector<double>> rects (const std::string& op = "FillRect") const
    {
        std::vector<std::vector<double>> result;
        for (const auto& c : a.calls (op))
            result.push_back (c.args);
        return result;
    }
};
using R = std::vector<std::vector<double>>;
} // namespace

TEST_F (Primitives, VerticalAndHorizontalLinesAreFilledRectangles)
{
    // A vertical line counts both end rows, so equal ends still give height 1; the width of 0.3 is
    // raised to 0.5.
    a.DrawVLine (20, 10, 10, 0.3f, 0);
    // Ends may come in either order: 30 to 10 starts at 10 and is 30 - 10 + 1 = 21 high. A last
    // argument of 1 moves the line left by half its width, to 19, and 2 by all of it, to 18.
    a.DrawVLine (20, 30, 10, 2, 1);
    a.DrawVLine (20, 10, 30, 2, 2);
    // Horizontal lines leave the end column out, so 10 to 50 is 40 wide. Half of thickness 3
    // counts as 1 and gives y 9; the whole of it gives 7.
    a.DrawHLine (50, 10, 10, 3, 1);
    a.DrawHLine (10, 10, 50, 3, 2);
    a.DrawLine (5, 7, 25, 7, 1.4f);
    EXPECT_EQ (
        rects(),
        (R{{20, 10, 0.5, 1}, {19, 10, 2, 21}, {18, 10, 2, 21}, {10, 9, 40, 3}, {10, 7, 40, 3}, {5, 7, 20, 1.4f}}));
}

TEST_F (Primitives, StyledLines)
{
    a.DrawStyledLine (0, 0, 1, 0, 2, 2); // too short
    EXPECT_EQ (a.count ("FillEllipse"), 0);

    a.DrawStyledLine (0, 0, 60, 0, 2, 2); // s = 12, n = 4 -> 3: four dots of diameter 3
    auto dots = a.calls ("FillEllipse");
    ASSERT_EQ (dots.size(), 4u);
    for (auto& d : dots)
        EXPECT_EQ (d.arg (2), 3.0);
    EXPECT_NEAR (dots[3].arg (0) + 1.5, 58.0, 1e-4);

    a.clear();
    // With i running up to 9, the odd values 1, 3, 5, 7 and 9 make the five dashes.
    a.DrawStyledLine (0, 0, 60, 0, 3, 1); // s = 6, n = 10 -> 9: dashes for odd i
    EXPECT_EQ (a.count ("DrawLine"), 5);
    a.clear();
    a.DrawStyledLine (0, 0, 60, 0, 1, 1);
    EXPECT_EQ (a.count ("DrawDashedLine"), 1);
}

TEST_F (Primitives, LedgerLines)
{
    struct Case
    {
        // Half spaces from the middle line, positive upwards. Lines fall on even steps from 6
        // outwards, so 7 stops at the line of 6, and 8 gives 100 - 6 * 5 = 70 and then 100 - 8 * 5
        // = 60.
        int pos;
        std::vector<double> ys;
    };
    // Middle line at 100, spacing 10, head width 11: lines from x - 4, 19 long.
    for (const auto& k : std::vector<Case>{
             {6, {70}}, {5, {}}, {7, {70}}, {8, {70, 60}}, {-6, {130}}, {-5, {}}, {-9, {130, 140}}, {0, {}}})
    {
        a.clear();
        a.DrawLedgerLines (50, 100, k.pos, 10, 11, 0.1f);
        auto lines = a.calls ("FillRect");
        ASSERT_EQ (lines.size(), k.ys.size()) << k.pos;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ (lines[i].arg (1), k.ys[i]) << k.pos;
            EXPECT_EQ (lines[i].arg (0), 46) << k.pos;
            EXPECT_EQ (lines[i].arg (2), 19) << k.pos;
            EXPECT_FLOAT_EQ (static_cast<float> (lines[i].arg (3)), 0.25f) << k.pos; // at least 0.25
        }
    }
}

TEST_F (Primitives, StaffLinesFollowTheLineMask)
{
    // 1984 sets bits 10 to 6. Bit 8 is the line at y itself and each higher bit lies one spacing
    // further up, so bit 10 is at 100 - 2 * 8 = 84.
    a.DrawStaffLines (10, 100, 200, 8, 1984, 1);
    EXPECT_EQ (rects(),
               (R{{10, 84, 200, 1}, {10, 92, 200, 1}, {10, 100, 200, 1}, {10, 108, 200, 1}, {10, 116, 200, 1}}));
    a.clear();
    // Bit 15 makes the signed mask negative but must still draw its line, at 100 - 7 * 8 = 44; bit
    // 0 lands at 100 + 8 * 8 = 164.
    a.DrawStaffLines (10, 100, 200, 8, static_cast<int16_t> (0x8101), 1); // bits 15, 8, 0
    EXPECT_EQ (rects(), (R{{10, 44, 200, 1}, {10, 100, 200, 1}, {10, 164, 200, 1}}));
}

TEST_F (Primitives, HandleIsAtMostTwelveSquareWithAWhiteUnderlay)
{
    a.DrawHandle (50, 50, 9, true);
    EXPECT_EQ (rects ("FillRectI"), (R{{44, 44, 12, 12}, {44, 44, 12, 12}}));
    // Both squares have the same geometry, so only the colour of the first call shows that the
    // white one lies underneath.
    EXPECT_EQ (a.calls ("FillRectI")[0].colour, juce::Colours::white);

    a.clear();
    Render().dragging = true;
    a.DrawHandle (50, 50, 3, false);
    EXPECT_EQ (a.count ("FillRectI"), 0);
    EXPECT_EQ (a.count ("StrokeRect"), 1);
}

TEST_F (Primitives, StemsAndBeams)
{
    // With true the stem sits one width left of x and keeps its full 40; with false it starts at x
    // and loses one unit at each end, leaving 38.
    a.DrawStem (30, 100, 60, true, 1);
    a.DrawStem (30, 60, 100, false, 1);
    EXPECT_EQ (rects(), (R{{29, 60, 1, 40}, {30, 61, 1, 38}}));

    a.clear();
    // The line falls by 0.5 in y for each unit of x, so at x 40 it is at 80. The left end of the
    // beam is the lower one and sets the bottom of the bounds; the right end sets the top.
    a.DrawBeam ({0, 100}, {100, 50}, {-20, 0}, {40, 0}, 5, 1, 3, false, true);
    auto fill = a.calls ("FillPath");
    ASSERT_EQ (fill.size(), 1u);
    // From x 0 (raised to the line's start) at y 100 + 8, to x 40 at y 80 + 8/3.
    EXPECT_NEAR (fill[0].bounds.getX(), 0, 1e-4);
    EXPECT_NEAR (fill[0].bounds.getRight(), 40.25, 1e-4);
    EXPECT_NEAR (fill[0].bounds.getY(), 80 + 8.0 / 3 + 0.5, 1e-3);
    EXPECT_NEAR (fill[0].bounds.getBottom(), 108 + 0.5 + 5, 1e-3);
}

TEST_F (Primitives, TieBecomesACurveWithInsetControls)
{
    a.DrawTie ({10, 50, 31, 40, 110, 52}, 2, 0, 0);
    auto curve = a.calls ("DrawCurve");
    ASSERT_EQ (curve.size(), 1u);
    // The middle point lends both controls its height of 40, but their x comes from the ends: 10 +
    // 10 = 20 and 110 - 10 = 100.
    EXPECT_EQ (curve[0].args, (std::vector<double>{10, 50, 20, 40, 100, 40, 110, 52, 2, 0, 0}));
    EXPECT_EQ (a.count ("FillPath"), 1);   // the crescent
    EXPECT_EQ (a.count ("StrokePath"), 1); // its thin edge
}

TEST_F (Primitives, ShapesGrowByHalfTheThickness)
{
    a.DrawShape ({10, 10, 40, 20}, 0, 7, 0, 0, 2, false);
    auto s = a.calls ("StrokePath");
    ASSERT_EQ (s.size(), 1u);
    EXPECT_EQ (s[0].bounds, juce::Rectangle<float> (9, 9, 42, 22));
    a.clear();
    a.DrawShape ({10, 10, 40, 20}, 5, 0, 0, 1, 2, true); // a filled wedge
    EXPECT_EQ (a.count ("FillPath"), 1);
    EXPECT_EQ (a.count ("StrokePath"), 0);
    a.clear();
    a.DrawShape ({10, 10, 40, 20}, 3, 0, 0, 0, 2, true);
    // The log holds the DrawShape call itself as well, so a size of 1 means that nothing was
    // drawn.
    EXPECT_EQ (a.log.size(), 1u);
}

TEST_F (Primitives, ArrowsHaveAHeadOfEightTenthsOfTheSize)
{
    a.DrawArrow ({10, 100}, {10, 20}, true, 10, 2);
    auto head = a.calls ("DrawArrowHead");
    ASSERT_EQ (head.size(), 1u);
    // The x of 9 is 10 less half the thickness of 2. The shaft stops at 20 + 8 = 28, so it does
    // not run on under the tip.
    EXPECT_EQ (head[0].args, (std::vector<double>{9, 100, 9, 20, 8, 8, 0, 1}));
    auto shaft = a.calls ("DrawLine");
    ASSERT_EQ (shaft.size(), 1u);
    EXPECT_NEAR (shaft[0].arg (3), 28, 1e-4); // up to the head's base
    EXPECT_NEAR (shaft[0].arg (4), 2.2, 1e-4);

    a.clear();
    a.DrawArrow ({10, 100}, {60, 50}, false, 10, 2); // curved, up and to the right
    EXPECT_EQ (a.count ("DrawArrowHead"), 1);
    EXPECT_EQ (a.count ("FillPath"), 1);
}

TEST_F (Primitives, CirclesAndBackgrounds)
{
    a.DrawCircle (50, 50, 9, 1, true);
    EXPECT_EQ (rects ("FillEllipse"), (R{{45, 46, 9, 9}}));

    a.SetColour (juce::Colours::green);
    a.SetBackground (2); // white paper whatever the index: no textures are installed
    a.FillBackgroundRect ({0, 0, 5, 5});
    EXPECT_EQ (a.calls ("FillRectI")[0].colour, juce::Colours::white);
    EXPECT_EQ (a.colour, juce::Colours::green); // restored
    Render().printing = true;
    a.FillBackgroundRect ({0, 0, 5, 5});
    EXPECT_EQ (a.calls ("FillRectI")[1].colour, juce::Colours::white);

    a.SetColour (juce::Colours::green);
    // Unlike FillBackgroundRect, this does not put the caller's colour back: green goes in and
    // black is left. The log was not cleared, hence index 2 for the third fill.
    a.EraseRect ({0, 0, 5, 5});
    EXPECT_EQ (a.calls ("FillRectI")[2].colour, juce::Colours::white);
    EXPECT_EQ (a.colour, juce::Colours::black);
}

TEST_F (Primitives, DottedPathsStepByFiveThicknesses)
{
    juce::Path p;
    p.startNewSubPath (0, 0);
    p.lineTo (100, 0);
    a.StrokePath (p, 2, 4);
    // The step is 5 * 4 = 20 and no dot falls on the end at 100. Each dot is 1.5 thicknesses
    // across, here 6.
    EXPECT_EQ (a.count ("FillEllipse"), 5); // at 0, 20, 40, 60, 80
    EXPECT_EQ (a.calls ("FillEllipse")[1].args, (std::vector<double>{20, 0, 6, 6}));
}

TEST_F (Primitives, SymbolStringsMapHighBytesToThePrivateArea)
{
    // Where char is signed, 0xff is stored as -1, so the mapping has to read each byte as unsigned
    // to reach 0xF0FF.
    const char text[] = {'a', static_cast<char> (0x80), static_cast<char> (0xff), 0};
    auto s = a.MakeSymbolString (text);
    ASSERT_EQ (s.length(), 3);
    EXPECT_EQ (s[0], 'a');
    EXPECT_EQ (s[1], 0xF080);
    EXPECT_EQ (s[2], 0xF0FF);
    EXPECT_TRUE (a.MakeSymbolString (nullptr).isEmpty());
}
