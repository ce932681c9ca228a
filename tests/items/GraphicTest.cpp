/*
 * Tests drawn shapes (rectangle, round rectangle, oval, line, curve and wedge) that share one set
 * of fields. The type code given at construction settles shape, size and name. Start and end are
 * worked out from bars, slots and offsets by GetAnchorPoints, and the drawing and hit tests
 * measure against those points. Further tests carry the shapes through XML and bring records in an
 * older layout up to date.
 */
#include "LineAndGraphicTestSupport.h"
#include "support/FakeItemContext.h"

#include "items/Graphic.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

using GraphicTest = LineAndGraphicFixture;

TEST_F (GraphicTest, ShapesHaveTheirCodesSizesAndNames)
{
    struct Case
    {
        int code;
        int shape;
        int size;
        const char* name;
    };
    // The shape number is the code minus 65. The common 76 bytes grow by 2 for the round rectangle
    // and by 8 for the curve, and ComputeSize has to agree with the size set at construction.
    const Case cases[] = {
        {65, 0, 76, "GraphicRect"}, {66, 1, 78, "GraphicRoundRect"}, {67, 2, 76, "GraphicOval"},
        {68, 3, 76, "GraphicLine"}, {69, 4, 84, "GraphicCurve"},     {70, 5, 76, "GraphicWedge"},
    };
    for (const auto& c : cases)
    {
        Record r;
        NewKind (c.code, r);
        const auto& g = r.As<CGraphic>();
        EXPECT_EQ (g.shape, c.shape) << c.code;
        EXPECT_EQ (g.GetSize(), c.size) << c.code;
        EXPECT_EQ (g.Ops().ComputeSize (g), c.size) << c.code;
        EXPECT_EQ (g.Ops().GetTypeName (g), c.name);
    }
}

TEST_F (GraphicTest, UnlistedLegacySubtypeRevivesAsAPlainGraphic)
{
    Record r;
    // The old record is laid out by hand first, because construction works from the bytes already
    // there. Kind 9 matches none of the listed shapes, so type 32 turns into the plain type 64 and
    // keeps its 76 bytes.
    r.bytes.fill (0);
    r.Bar().SetSize (76);
    r.Bar().SetType (32);
    r.bytes[18] = 9; // legacy kind byte
    ConstructItemByType (32, &r.Bar(), kMaxItemSize);
    EXPECT_EQ (r.Bar().GetType(), 64);
    EXPECT_EQ (r.Bar().GetSize(), 76);
    EXPECT_EQ ((r.Bar()).Ops().ComputeSize (r.Bar()), 76);
}

TEST_F (GraphicTest, EndPastTheLastBarEndsAtItsLastSlot)
{
    auto& s = FakeContext();
    s.barCount = 3;
    s.barIndex = 1;
    s.barWidth = 400;
    Record r;
    NewKind (CGrRect::kCode, r);
    auto& g = r.As<CGraphic>();
    // endBar counts from the bar of the item: 1 + 5 = 6, but with three bars the last index is 2.
    // The end is therefore held one bar on, at slot 1023, and endSlot is not used.
    g.endBar = 5;
    g.endSlot = 100;
    TPoint start, end;
    g.GetAnchorPoints (start, end, test::FakeContext());
    EXPECT_EQ (end.x, s.GetSpanEndX (1, 1023, 0));
    g.endBar = -2; // below 1 counts as 0
    g.GetAnchorPoints (start, end, test::FakeContext());
    // Back in the bar of the item, so endSlot 100 counts again.
    EXPECT_EQ (end.x, s.SlotToX (100));
}

TEST_F (GraphicTest, OutlineOnlyWithAPenAndFillWhenOpaque)
{
    Record r;
    NewKind (CGrRect::kCode, r);
    auto& g = r.As<CGraphic>();
    g.endSlot = 512;
    g.endVOffset = 400;
    RecordingArtist artist;
    // Fill and outline do not depend on each other: the opaque flag brings the fill, a pen width
    // the outline, and each is tested here with the other off.
    g.penWidth = 0;
    g.SetFlag (CGraphic::kOpaque, true);
    g.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("FillRectI"), 1);
    EXPECT_EQ (artist.count ("DrawShape"), 0);

    artist.clear();
    g.SetFlag (CGraphic::kOpaque, false);
    g.penWidth = 16;
    g.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("FillRectI"), 0);
    const auto shapes = artist.calls ("DrawShape");
    ASSERT_EQ (shapes.size(), 1u);

    artist.clear();
    Record o;
    NewKind (CGrOval::kCode, o);
    o.As<CGraphic>().SetFlag (CGraphic::kOpaque, true);
    o.As<CGraphic>().Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("FillEllipse"), 1);
}

TEST_F (GraphicTest, LinesDrawArrowheadsAtTheFlaggedEnds)
{
    Record r;
    NewKind (CGrLine::kCode, r);
    auto& g = r.As<CGraphic>();
    g.endSlot = 512;
    g.penWidth = 16;
    // The start flag stays off, so a head drawn at the start as well would make the count 2.
    g.SetFlag (CGraphic::kEndArrow, true);
    RecordingArtist artist;
    g.Draw (artist, test::FakeContext());
    EXPECT_EQ (artist.count ("DrawStyledLine"), 1);
    const auto heads = artist.calls ("DrawArrowHead");
    ASSERT_EQ (heads.size(), 1u);
    TPoint start, end;
    g.GetAnchorPoints (start, end, test::FakeContext());
    EXPECT_EQ ((int) heads[0].arg (2), end.x); // tip at the end
}

TEST_F (GraphicTest, LineAndCurveHitTests)
{
    Record r;
    NewKind (CGrLine::kCode, r);
    auto& line = r.As<CGrLine>();
    line.endSlot = 512;
    // Keeps the line level, so that halfway along it start.y is still on the line. One unit off
    // counts as a hit, 30 units do not.
    line.endVOffset = 0;
    TPoint start, end;
    line.GetAnchorPoints (start, end, test::FakeContext());
    EXPECT_EQ (test::HitPart (line.HitBounds ({(start.x + end.x) / 2, start.y + 1}, test::FakeContext())), kWholeItem);
    EXPECT_FALSE (line.HitBounds ({(start.x + end.x) / 2, start.y + 30}, test::FakeContext()));
    EXPECT_EQ (test::HitPart (line.HitBounds (end, test::FakeContext())), 100);

    Record c;
    NewKind (CGrCurve::kCode, c);
    auto& curve = c.As<CGrCurve>();
    curve.endSlot = 600;
    // Takes the index of the middle point, its slot and its vertical offset. A hit on point 1 is
    // reported as part 2, one more than the index.
    curve.SetMidPoint (0, 200, -300);
    curve.SetMidPoint (1, 400, -300);
    TDragContext d;
    d.hit = curve.HitBounds (curve.GetMidPoint (1, test::FakeContext()), test::FakeContext());
    EXPECT_EQ (test::HitPart (d.hit), 2);
    // Middle points are stored in slots, so sideways they follow slotDelta: 400 + 10 = 410. dy is
    // added as it is: -300 - 50 = -350.
    d.slotDelta = 10;
    d.dy = -50;
    curve.Drag (d, test::FakeContext());
    EXPECT_EQ (curve.midSlot[1], 410);
    EXPECT_EQ (curve.midVOffset[1], -350);
}

TEST_F (GraphicTest, XmlRoundTripOfEveryShape)
{
    // Runs over the whole range of codes, so a new shape is covered as soon as kLastShapeCode
    // takes it in.
    for (int code = CGraphic::kCode; code <= CGraphic::kLastShapeCode; ++code)
    {
        Record r;
        NewKind (code, r);
        auto& g = r.As<CGraphic>();
        g.SetSlot (100);
        g.penStyle = 2;
        g.penWidth = 24;
        g.grFlags = CGraphic::kOpaque | CGraphic::kEndArrow | CGraphic::kFlipHorizontal | CGraphic::kUseEndStaff;
        g.startHOffset = -30;
        g.endBar = 2;
        g.endSlot = 700;
        g.endVOffset = 250;
        g.endStaff = 1;
        g.playback.voiceNumber = 3;
        g.playback.velValue = 90;
        // As views the bytes as the type asked for, so these fields may be set only on a record of
        // the matching kind.
        if (code == CGrRndRect::kCode)
            r.As<CGrRndRect>().radius = 7;
        if (code == CGrCurve::kCode)
            r.As<CGrCurve>().SetMidPoint (1, 512, -80);
        ExpectRoundTrip (g);
    }
}

TEST_F (GraphicTest, FlipHorizontalIsReadFromEitherName)
{
    // Both attribute names set the same flag. The XML gives no shape number, so shape 0 has to
    // come from the type code.
    for (const char* text : {"<GraphicRect status=\"65\" flipHorizontal=\"1\" endSlot=\"3\"/>",
                             "<GraphicRect status=\"65\" flipH=\"1\" endSlot=\"3\"/>"})
    {
        Record back;
        ReadKindXml (*Parse (text), CGrRect::kCode, back);
        EXPECT_TRUE (back.As<CGraphic>().HasFlag (CGraphic::kFlipHorizontal)) << text;
        EXPECT_EQ (back.As<CGraphic>().shape, 0);
    }
}

TEST_F (GraphicTest, PenWidthCodes)
{
    // From 4 to 16 the code is the width divided by 4. A width of 40 gives 5 rather than 10, and 0
    // gives 3, the same as 12.
    const std::pair<int, int> cases[] = {{4, 1}, {8, 2}, {12, 3}, {16, 4}, {40, 5}, {0, 3}};
    for (const auto& [width, code] : cases)
        EXPECT_EQ (CGraphic::PenWidthCode (width), code) << width;
}

TEST_F (GraphicTest, LegacyFlagsAreRearranged)
{
    Record r;
    NewKind (CGrLine::kCode, r);
    auto& g = r.As<CGraphic>();
    // The two low bits move up four places, 3 << 4 = 0x30, and so land on 0x10, the old
    // stretchable bit. The old flags must therefore be picked out before the new value is put
    // together; moving them one at a time in place would mix the two.
    g.grFlags = 0x80 | 0x10 | 0x40 | 0x03; // opaque, stretchable, end arrow, low bits 3
    g.endSlot = 0x0102;                    // big-endian 0x0201
    g.UpgradeLegacy();
    EXPECT_EQ (g.grFlags, CGraphic::kOpaque | CGraphic::kStretchable | CGraphic::kEndArrow | 0x30);
    EXPECT_EQ (g.endSlot, 0x0201);
}
