/*
 * Checks how a group item drags, hit-tests, draws, reacts to a move and survives XML, with its
 * kind chosen through bendKind. SetUp builds a record in r that item views in place, so a test
 * sets plain fields and then calls the method under test. The fake context ctx plays the score
 * around the item, and RecordingArtist keeps the drawing calls so that they can be counted
 * afterwards. Several tests rely on the start slot 200 and the amount 24 from SetUp.
 */
#include "support/FakeItemContext.h"
#include "LineAndGraphicTestSupport.h"

#include "items/Group.h"
#include "items/ScorePos.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct GroupTest : LineAndGraphicFixture
{
    test::TFakeItemContext ctx;
    Record r;
    // Bound to the storage of r, so r has to be declared first: members are initialised in
    // declaration order.
    CGroup& item = r.As<CGroup>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        ctx.barCount = 4;
        NewKind (CGroup::kCode, r);
        TScorePos at;
        at.slot = 200;
        item.InitAtCursor (at);
        item.amount = 24;
    }
    void TearDown() override
    {
        LineAndGraphicFixture::TearDown();
    }
};
} // namespace

TEST_F (GroupTest, BraceAmountStopsAt6And99)
{
    item.bendKind = CGroup::kBrace;
    TDragContext c;
    c.hit.part = 2; // bottom zone
    c.dy = 5;
    // 200 calls are enough even at one unit per call: 24 to 99 takes 75, and 99 down to 6 takes
    // 93.
    for (int i = 0; i < 200; ++i)
        item.Drag (c, ctx);
    EXPECT_EQ (item.amount, 99);
    c.dy = -5;
    for (int i = 0; i < 200; ++i)
        item.Drag (c, ctx);
    EXPECT_EQ (item.amount, 6);
}

TEST_F (GroupTest, BraceEndIsItsStart)
{
    item.bendKind = CGroup::kBrace;
    item.endSlot = 900;
    item.endBar = 2;
    item.endVOffset = 400;
    TPoint a, b;
    item.GetAnchorPoints (a, b, ctx);
    EXPECT_EQ (a, b);
    EXPECT_EQ (item.endSlot, 900); // the stored fields are left as they are
}

TEST_F (GroupTest, VerticalBracketFollowsItsStartSideways)
{
    item.bendKind = CGroup::kVerticalBracket;
    item.endSlot = 700;
    TDragContext c;
    c.hit.part = 0;
    // A delta of 30 takes the start from 200 to 230. The end goes from 700 to 230 and not to 730,
    // because it takes over the start's slot.
    c.slotDelta = 30;
    item.Drag (c, ctx);
    EXPECT_EQ (item.slot, 230);
    EXPECT_EQ (item.endSlot, 230);
    TPoint a, b;
    item.GetAnchorPoints (a, b, ctx);
    EXPECT_EQ (a.x, b.x);
}

TEST_F (GroupTest, MiddleOfWideParenthesesIsNoHit)
{
    item.bendKind = CGroup::kParentheses;
    item.endSlot = 900;
    TRect r;
    item.GetBounds (r, ctx);
    const int s = ctx.space;
    // The centre is a fair probe only when the item is wide; in a narrow one it could lie within
    // reach of either end.
    ASSERT_GT (r.getWidth(), 4 * s);
    EXPECT_FALSE (item.HitBounds (r.getCentre(), ctx));
    EXPECT_EQ (test::HitPart (item.HitBounds ({r.getX() + 1, r.getY() + 1}, ctx)), 1);
    EXPECT_EQ (test::HitPart (item.HitBounds ({r.getRight() - 1, r.getBottom() - 1}, ctx)), 5);
}

TEST_F (GroupTest, DrawsEachKind)
{
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.endSlot = 600;
    item.bendKind = CGroup::kParentheses;
    item.Draw (artist, ctx);
    auto glyphs = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (glyphs.size(), 2u);
    EXPECT_EQ (glyphs[0].code, 0xE094u);
    EXPECT_EQ (glyphs[1].code, 0xE095u);
    EXPECT_EQ (glyphs[0].arg (1), glyphs[1].arg (1)); // both on the start's y

    // Recorded calls add up until cleared, so without this the counts below would include the
    // parentheses.
    artist.clear();
    item.bendKind = CGroup::kBrace;
    item.SetAboveBit (true);
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "SetRotation").size(), 1u);
    EXPECT_EQ (TopCalls (artist, "DrawGlyph")[0].code, 0xE000u);

    artist.clear();
    item.bendKind = CGroup::kHorizontalBracket;
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 3u);
    artist.clear();
    // A value that is none of the kinds must draw neither lines nor glyphs.
    item.bendKind = 9;
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size() + TopCalls (artist, "DrawGlyph").size(), 0u);
}

TEST_F (GroupTest, HorizontalBracketWithoutItsNotesKeepsItsPositions)
{
    item.bendKind = CGroup::kHorizontalBracket;
    item.startSPos = 5;
    item.endSPos = -3;
    item.startVOffset = 40;
    item.AfterMove (0, ctx);
    EXPECT_EQ (item.startSPos, 5);
    EXPECT_EQ (item.endSPos, -3);
    EXPECT_EQ (item.startVOffset, 40);
    EXPECT_TRUE (item.AboveBit()); // the direction flips
}

TEST_F (GroupTest, XmlRoundTrip)
{
    item.bendKind = CGroup::kVerticalBracket;
    item.endSPos = -6;
    item.SetAboveBit (true);
    item.endBar = 1;
    ExpectRoundTrip (item);
    auto e = WriteKindXml (item);
    EXPECT_EQ (e->getTagName(), "Group");
    EXPECT_EQ (e->getIntAttribute ("type"), 2);
    EXPECT_EQ (e->getIntAttribute ("amount"), 24);
}
