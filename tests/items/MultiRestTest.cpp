/*
 * Tests a multi-bar rest through a fake context: how its width becomes two anchor points, how
 * dragging, hit testing and drawing behave, and what a trip through XML keeps. The fixture puts
 * one rest in a bar of known size, so expected values can be worked out by hand. Each test changes
 * the item or the context before it calls the method, since the results depend on both. Drawing is
 * judged by the calls and texts the artist recorded.
 */
#include "items/MultiRest.h"
#include "support/FakeItemContext.h"

#include "util/Xml.h"
#include "TextAndJumpTestSupport.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class MultiRestItem : public TextAndJumpFixture
{
protected:
    Record<CMultiRest> rest{CMultiRest::kCode};
    void SetUp() override
    {
        TextAndJumpFixture::SetUp();
        auto& ctx = FakeContext();
        ctx.barX = 100;
        ctx.barWidth = 1000; // free width 1000
        ctx.space = 10;
        ctx.staffTopY = 100;
        ctx.staffBottomY = 140;
        ctx.multiBarAmount = 8;
        ctx.barCount = 32;
        // Counted from zero: with 8 bars from index 4, the range is drawn as 5 to 12.
        ctx.barIndex = 4;
        rest->pctWidth = 50;
    }
};
} // namespace

TEST_F (MultiRestItem, WidthPercentageSetsTheMargins)
{
    struct Case
    {
        int pct, start, end;
    };
    // The rest is centred, so each side gets half of what the percentage leaves. At 10 percent of
    // 1000 the margins are 450 each, giving 100 + 450 = 550 and 1100 - 450 = 650.
    for (const Case& c : {Case{100, 100, 1100}, Case{10, 550, 650}, Case{50, 350, 850}})
    {
        rest->pctWidth = (uint8_t) c.pct;
        TPoint a, b;
        rest->ComputeAnchors (a, b, test::FakeContext());
        EXPECT_EQ (a.x, c.start) << c.pct;
        EXPECT_EQ (b.x, c.end) << c.pct;
        EXPECT_EQ (rest->hOffset, (c.start - 100) * 10); // the margin in hundredths of a space
    }
    rest->pctWidth = 0; // the score's default
    // A width of 0 on the item defers to the context's percentage. Here that is 100, so the margin
    // vanishes and the left anchor falls on barX.
    FakeContext().multiRestPct = 100;
    TPoint a, b;
    rest->GetAnchorPoints (a, b, test::FakeContext());
    EXPECT_EQ (a.x, 100);
}

TEST_F (MultiRestItem, DraggingTheEndHandlesChangesTheWidthWithinLimits)
{
    struct Case
    {
        int handle, start, dx, result;
    };
    // Sixteen units of dx make one percent. The left handle (0) narrows the rest when moved right,
    // while the right handle (100) widens it. 15 - 10 would give 5 but stops at 10, and 95 + 20
    // stops at 100.
    for (const Case& c : {Case{0, 50, 160, 40}, Case{0, 15, 160, 10}, Case{100, 50, 160, 60}, Case{100, 95, 320, 100},
                          Case{0, 50, -32, 52}})
    {
        rest->pctWidth = (uint8_t) c.start;
        TDragContext d;
        d.hit.part = c.handle;
        d.dx = c.dx;
        rest->Drag (d, test::FakeContext());
        EXPECT_EQ (rest->pctWidth, c.result) << c.handle << " " << c.start << " " << c.dx;
    }
    TDragContext d;
    // Part 1 is the body, which moves vertically. 20 down is two spaces of 10, stored as -200
    // hundredths, so a positive vOffset means up.
    d.hit.part = 1;
    d.dy = 20;
    rest->Drag (d, test::FakeContext());
    EXPECT_EQ (rest->vOffset, -200);
}

TEST_F (MultiRestItem, HitHandles)
{
    TPoint a, b;
    rest->GetAnchorPoints (a, b, test::FakeContext());
    EXPECT_EQ (test::HitPart (rest->HitTest (a, test::FakeContext())), 0);
    // One unit off the anchor must still hit the handle, so handles have some tolerance.
    EXPECT_EQ (test::HitPart (rest->HitTest (b + TPoint (1, 1), test::FakeContext())), 100);
    EXPECT_EQ (test::HitPart (rest->HitTest ({(a.x + b.x) / 2, a.y}, test::FakeContext())), 1);
    EXPECT_FALSE (rest->HitTest ({(a.x + b.x) / 2, a.y - 40}, test::FakeContext()));
}

TEST_F (MultiRestItem, DrawsTheBarTheCountAndTheEndStrokes)
{
    ScopedCurrentArtist current (artist);
    rest->Draw (artist, test::FakeContext());
    EXPECT_EQ (TopCalls (artist, "FillPath").size(), 1u);
    EXPECT_EQ (artist.texts(), (std::vector<juce::String>{"8"}));
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 2u); // the two end strokes

    // Recorded calls add up over draws, so the two strokes from the first draw must go before
    // counting again.
    artist.clear();
    rest->SetEndCap (2);
    rest->Draw (artist, test::FakeContext());
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 0u);
}

TEST_F (MultiRestItem, RangeAndHiddenCount)
{
    ScopedCurrentArtist current (artist);
    rest->SetFlag (CMultiRest::kHideMain, true); // without showRange: not hidden, cleared by the layout
    rest->Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.texts(), (std::vector<juce::String>{"8"}));
    EXPECT_TRUE (rest->HasFlag (CMultiRest::kHideMain));
    rest->Ops().LayOut (*rest, test::FakeContext());
    EXPECT_FALSE (rest->HasFlag (CMultiRest::kHideMain));

    artist.clear();
    rest->SetFlag (CMultiRest::kShowRange, true);
    rest->SetFlag (CMultiRest::kHideMain, true);
    rest->Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.texts(), (std::vector<juce::String>{"5", "12"})); // measures 5 to 12
}

TEST_F (MultiRestItem, ARunOfTheWholeScoreIsTacet)
{
    ScopedCurrentArtist current (artist);
    // The run counts as the whole score when it starts at bar 0 and its 32 bars equal barCount.
    FakeContext().multiBarAmount = 32;
    FakeContext().barIndex = 0;
    rest->Draw (artist, test::FakeContext());
    const auto texts = artist.texts();
    EXPECT_NE (std::find (texts.begin(), texts.end(), "Tacet"), texts.end());
    EXPECT_EQ (std::count (texts.begin(), texts.end(), juce::String ("32")), 1); // the range's last number only
}

TEST_F (MultiRestItem, RoundTripsExactlyAndKeepsTheWidthInRange)
{
    rest->SetFlag (CMultiRest::kIsJazz, true);
    rest->SetFlag (CMultiRest::kShowBelow, true);
    rest->SetEndCap (1);
    rest->pctWidth = 70;
    rest->hOffset = 120;
    rest->vOffset = -50;
    RoundTrip trip (*rest);
    ASSERT_TRUE (trip.result.wasOk());
    EXPECT_EQ (trip.first, trip.second);
    // Compares bytes 12 to 25 of the item; the first 12 are left out.
    EXPECT_EQ (std::memcmp (trip.Back<CMultiRest>().Bytes() + 12, rest->Bytes() + 12, 26 - 12), 0);

    // Out-of-range widths are pulled to 10 or 100 without failing the read, but 0 must stay 0
    // because it selects the score's default. The end cap 7 is likewise lowered to 3.
    for (const auto& [text, pct] : {std::pair{"250", 100}, std::pair{"3", 10}, std::pair{"0", 0}})
    {
        auto e = XmlTree::FromText (juce::String ("<MultiRest status=\"39\" pctWidth=\"") + text + "\" endCap=\"7\"/>");
        TItemScratch s;
        ASSERT_TRUE (ReadItemXml (*e, s).wasOk());
        const auto& r = *reinterpret_cast<const CMultiRest*> (s.bytes);
        EXPECT_EQ (r.pctWidth, pct) << text;
        EXPECT_EQ (r.GetEndCap(), 3);
    }
}
