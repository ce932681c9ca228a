/*
 * Checks an ottava line: its number glyph and pitch shift, the line and end hook it draws,
 * dragging, hit parts and its stored forms. The fixture creates an item that runs from slot 100 of
 * its own bar to slot 500 of the next, in a fake score of eight bars. End bars are counted from
 * the bar that holds the item, and a bar has 1024 slots. An ottava split over systems is drawn in
 * pieces, each with its own offsets up to a shared last entry.
 */
#include "LineAndGraphicTestSupport.h"
#include "support/FakeItemContext.h"

#include "items/Ottava.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct OttavaTest : LineAndGraphicFixture
{
    Record r;
    // Refers to the storage of `r`, so `r` must be declared before it. NewKind fills that storage
    // in SetUp, before a test body uses the item.
    COttava& item = r.As<COttava>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        FakeContext().barCount = 8;
        FakeContext().barWidth = 400;
        NewKind (COttava::kCode, r);
        item.SetSlot (100);
        item.SetEndPos (1, 500);
        item.vOffset = -400;
    }
};
} // namespace

TEST_F (OttavaTest, GlyphsOfEveryTypeStayInTheTable)
{
    struct Case
    {
        int type;
        bool va;
        uint16_t glyph;
        int pitch;
    };
    // Types 0 and 1 shift by 12, types 2 and 3 by 24; the even type goes up and the odd one down.
    // Without the kShowVA flag both types of a pair share one glyph, so only the pitch tells them
    // apart.
    const Case cases[] = {
        {0, true, 0xE511, 12}, {0, false, 0xE510, 12}, {1, true, 0xE512, -12}, {1, false, 0xE510, -12},
        {2, true, 0xE515, 24}, {2, false, 0xE514, 24}, {3, true, 0xE516, -24}, {3, false, 0xE514, -24},
    };
    for (const auto& c : cases)
    {
        item.SetOttavaType (c.type);
        item.SetFlag (COttava::kShowVA, c.va);
        EXPECT_EQ (item.Glyph(), c.glyph) << c.type;
        EXPECT_EQ (item.pitchOffset, c.pitch) << c.type;
    }
}

TEST_F (OttavaTest, WithoutBracketsOnlyTheNumberIsDrawn)
{
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (TopCalls (artist, "DrawGlyph").size(), 1u);
    EXPECT_EQ (TopCalls (artist, "DrawStyledLine").size(), 0u);
    artist.clear();
    item.DrawPiece (artist, 3, test::FakeContext());
    const auto glyphs = TopCalls (artist, "DrawGlyph");
    ASSERT_EQ (glyphs.size(), 3u); // the number in parentheses
    EXPECT_EQ (glyphs[0].code, 0xE51Au);
    EXPECT_EQ (glyphs[2].code, 0xE51Bu);
}

TEST_F (OttavaTest, DottedLineAndHookDownForOctaveUp)
{
    item.SetFlag (COttava::kShowBrackets, true);
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    const auto lines = TopCalls (artist, "DrawStyledLine");
    // The first call is the horizontal line and the second the end hook. The arguments are x1, y1,
    // x2, y2 and style, so arg (3) - arg (1) is the hook's height, positive when it points down.
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ ((int) lines[0].arg (4), 2); // dotted
    const int space = FakeContext().GetSpaceSize();
    EXPECT_EQ ((int) lines[1].arg (3) - (int) lines[1].arg (1), space); // hook goes down
    EXPECT_EQ ((int) lines[0].arg (2), FakeContext().GetSpanEndX (1, 500, 0));

    artist.clear();
    // Dashed style takes other calls: the line becomes one stroked path and the hook a plain solid
    // line.
    item.SetFlag (COttava::kDashed, true);
    item.SetOttavaType (1);
    item.vOffset = 600;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (TopCalls (artist, "StrokePath").size(), 1u);
    const auto hook = TopCalls (artist, "DrawLine");
    ASSERT_EQ (hook.size(), 1u);
    EXPECT_EQ ((int) hook[0].arg (3) - (int) hook[0].arg (1), -space); // up, solid
}

TEST_F (OttavaTest, PiecesPastTheFifteenthShareTheLastEntry)
{
    item.lineVOffsets[15] = 250;
    // Piece 40 falls back to entry 15, and so does reading piece 16. Piece 0 has no entry of its
    // own in use: it reads the item's vOffset, -400.
    item.SetSegmentVOffset (40, 300);
    EXPECT_EQ (item.lineVOffsets[15], 300);
    EXPECT_EQ (item.GetSegmentVOffset (16), 300);
    EXPECT_EQ (item.GetSegmentVOffset (0), -400);
    TDragContext c;
    c.hit.part = COttava::kFirstPiece + 30;
    c.dx = 7;
    c.dy = 3;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.lineXOffsets[15], 7);
    // Piece 30 also lands on entry 15, and the drag adds to what is stored there: 300 + 3 = 303.
    EXPECT_EQ (item.lineVOffsets[15], 303);
}

TEST_F (OttavaTest, EndHookDragStaysAfterTheStart)
{
    item.SetEndPos (0, 600);
    TDragContext c;
    c.hit.part = COttava::kEndHook;
    c.horizontalOnly = true;
    c.slotDelta = -900;
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.endBar, 0);
    // 600 - 900 = -300 would lie before the start at 100, so the end stops 150 slots after it.
    EXPECT_EQ (item.endSlot, 100 + 150);
    c.slotDelta = 1000; // carries into the next measure
    item.Drag (c, test::FakeContext());
    EXPECT_EQ (item.endBar, 1);
    // 250 + 1000 = 1250, and 1250 - 1024 = 226 in the next bar.
    EXPECT_EQ (item.endSlot, 226);
}

TEST_F (OttavaTest, EndBeyondTheScoreIsPulledBack)
{
    auto& s = FakeContext();
    s.barIndex = 6;
    // Bar 6 plus 5 is 11, but the last of eight bars is 7. LayOut therefore pulls the end back to
    // 7 - 6 = 1 and to the bar's last slot, 1023. Draw must leave the record as it is.
    item.SetEndPos (5, 300);
    item.SetFlag (COttava::kShowBrackets, true);
    RecordingArtist artist;
    item.Draw (artist, test::FakeContext());
    EXPECT_EQ (item.endBar, 5) << "drawing only reads";
    item.Ops().LayOut (item, test::FakeContext());
    EXPECT_EQ (item.endBar, 1);
    EXPECT_EQ (item.endSlot, 1023);
}

TEST_F (OttavaTest, HitPartsAreTheBoxesMovedUpByASpace)
{
    const int space = FakeContext().GetSpaceSize();
    TRect number, hook, whole;
    item.PieceBounds (number, COttava::kNumber, 0, test::FakeContext());
    item.PieceBounds (hook, COttava::kEndHook, 0, test::FakeContext());
    item.PieceBounds (whole, 0, 0, test::FakeContext());
    EXPECT_EQ (test::HitPart (item.HitBounds (number.getCentre() - TPoint (0, space), test::FakeContext())), COttava::kNumber);
    EXPECT_EQ (test::HitPart (item.HitBounds (hook.getCentre() - TPoint (0, space), test::FakeContext())), COttava::kEndHook);
    EXPECT_EQ (test::HitPart (item.HitBounds (whole.getCentre() - TPoint (0, space), test::FakeContext())), kWholeItem);
    TRect pieceNumber, pieceHook;
    item.PieceBounds (pieceNumber, COttava::kNumber, 2, test::FakeContext());
    item.PieceBounds (pieceHook, COttava::kEndHook, 2, test::FakeContext());
    const TPoint inLine{(pieceNumber.getRight() + pieceHook.getX()) / 2, pieceNumber.getY() - space / 2};
    EXPECT_EQ (test::HitPart (item.HitPiece (inLine, 2, test::FakeContext())), COttava::kFirstPiece + 2);
    EXPECT_FALSE (item.HitBounds (whole.getCentre() + TPoint (0, 3 * space), test::FakeContext()));
}

TEST_F (OttavaTest, XmlRoundTripAndLegacyFlags)
{
    item.SetOttavaType (3);
    item.SetFlag (COttava::kDashed | COttava::kShowVA | COttava::kCourtesy, true);
    item.lineVOffset = 77;
    item.endClock = 960;
    item.lineXOffsets[2] = -30;
    item.lineVOffsets[15] = 90;
    ExpectRoundTrip (item);

    Record back;
    // Type 9 is limited to the highest type, 3, and a negative end bar to 0. Entries missing from
    // a short offset list read as 0.
    ReadKindXml (*Parse ("<Ottava status=\"25\" type=\"9\" endBar=\"-4\" lineXOffsets=\"1,2\"/>"), COttava::kCode,
                 back);
    const auto& b = back.As<COttava>();
    EXPECT_EQ (b.OttavaType(), 3);
    EXPECT_EQ (b.endBar, 0);
    EXPECT_EQ (b.lineXOffsets[1], 2);
    EXPECT_EQ (b.lineXOffsets[2], 0);

    // Bit 0x02 alone means type 2, hence a pitch offset of 24. The upgrade also swaps the bytes of
    // endSlot, turning 0x0001 into 0x0100.
    item.ottFlags = 0x80 | 0x20 | 0x02; // old dashed, old showBrackets, old type bit 1
    item.endSlot = 0x0001;
    item.UpgradeLegacy();
    EXPECT_TRUE (item.HasFlag (COttava::kDashed));
    EXPECT_TRUE (item.HasFlag (COttava::kShowBrackets));
    EXPECT_EQ (item.OttavaType(), 2);
    EXPECT_EQ (item.pitchOffset, 24);
    EXPECT_EQ (item.endSlot, 0x0100);
}
