// Bar markers drawn through the current renderer.

#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::RecordingArtist;
using kantorel::test::ScopedCurrentArtist;

namespace
{
struct BarMarker : ::testing::Test
{
    RecordingArtist a;
};
} // namespace

TEST_F (BarMarker, LeftAndRightArrowsSitBesideTheirBars)
{
    // DrawBarMarker takes no renderer argument, so the recorder has to be installed before the
    // first call.
    ScopedCurrentArtist current (a);
    // s = 2: l = 12, o = 14.
    DrawBarMarker (100, 50, 2.0f, 0, 1.5f);
    auto heads = a.calls ("DrawArrowHead");
    ASSERT_EQ (heads.size(), 1u);
    // The head runs from 100 - 12 = 88 to its tip at 100 - 24 = 76. The bar fills the gap between
    // head and point, from 88 to 99. Kind 1 mirrors the head to 112 and 124.
    EXPECT_EQ (heads[0].args, (std::vector<double>{88, 50, 76, 50, 14, 12, 0, 1}));
    auto bars = a.calls ("DrawHLine");
    ASSERT_EQ (bars.size(), 1u);
    EXPECT_EQ (bars[0].args, (std::vector<double>{88, 49, 99, 1.5, 0}));
    EXPECT_EQ (bars[0].colour, juce::Colour (0xff4682b4).withAlpha (0.7f));

    a.clear();
    DrawBarMarker (100, 50, 2.0f, 1, 1.5f);
    heads = a.calls ("DrawArrowHead");
    ASSERT_EQ (heads.size(), 1u);
    EXPECT_EQ (heads[0].args, (std::vector<double>{112, 50, 124, 50, 14, 12, 0, 1}));
    EXPECT_EQ (a.calls ("DrawHLine")[0].args, (std::vector<double>{100, 49, 111, 1.5, 0}));
}

TEST_F (BarMarker, EveryKindDrawsInsideOneSavedState)
{
    ScopedCurrentArtist current (a);
    // -1 and 200 lie outside the run of kinds from 0 to 8, yet they too must draw something and
    // leave the saved state balanced.
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 200})
    {
        a.clear();
        DrawBarMarker (300, 300, 1.5f, kind, 1.0f);
        const auto top = a.topLevelCalls();
        // Save, restore and at least one call between them make three. Stopping here also keeps
        // front() and back() from being used on an empty list.
        ASSERT_GE (top.size(), 3u) << kind;
        EXPECT_EQ (top.front().op, "SaveGraphicsState") << kind;
        EXPECT_EQ (top.back().op, "RestoreGraphicsState") << kind;
        int drawn = 0;
        // Setting a colour leaves no ink, so it does not count as drawing.
        for (auto& c : top)
            drawn += c.op != "SaveGraphicsState" && c.op != "RestoreGraphicsState" && c.op != "SetColour";
        EXPECT_GE (drawn, 1) << kind;
        // Everything stays near the marker's point.
        for (auto& c : a.calls ("DrawArrowHead"))
            for (size_t i = 0; i < 4; ++i)
                EXPECT_NEAR (c.arg (i), 300.0, 20.0) << kind;
    }
}
