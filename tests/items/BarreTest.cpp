/*
 * Follows a barre from creation through its texts, drawing, layout, hit testing, XML and dragging.
 * The fixture puts a fresh barre at slot 100 into one record before each test, so the expected
 * numbers build on the defaults set there. Drawing goes to a recording artist, while the fake
 * context supplies the bar and space sizes that turn slots into drawing units.
 */
#include "support/FakeItemContext.h"
#include "LineAndGraphicTestSupport.h"

#include "items/Barre.h"
#include "items/ScorePos.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct BarreTest : LineAndGraphicFixture
{
    test::TFakeItemContext ctx;
    Record r;
    // A view of the bytes in r, so r has to be declared first; NewKind and InitAtCursor fill the
    // same record.
    CBarre& item = r.As<CBarre>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        ctx.barCount = 4;
        NewKind (CBarre::kCode, r);
        TScorePos at;
        at.slot = 100;
        item.InitAtCursor (at);
    }
    void TearDown() override
    {
        LineAndGraphicFixture::TearDown();
    }
};
} // namespace

TEST_F (BarreTest, RomanTexts)
{
    struct Case
    {
        int style, fret;
        const char* text;
    };
    // The style picks the prefix and the fret follows in Roman numerals: style 2 with fret 14
    // gives C + XIV. Style 0 has no prefix, so fret 0 leaves an empty text.
    const Case cases[] = {{2, 14, "CXIV"}, {0, 9, "IX"},    {0, 0, ""},   {1, 1, "BI"},
                          {0, 8, "VIII"},  {0, 31, "XXXI"}, {3, 5, "DV"}, {0, 3, "III"}};
    for (const auto& c : cases)
        EXPECT_EQ (CBarre::Text (c.style, c.fret), c.text) << c.style << " " << c.fret;
}

TEST_F (BarreTest, NewBarreDefaults)
{
    EXPECT_EQ (item.GetSize(), 92);
    EXPECT_EQ (item.Fret(), 1);
    EXPECT_TRUE (item.ShowsBrackets());
    EXPECT_TRUE (item.ShowsText());
    EXPECT_EQ (item.LineType(), 1);
    EXPECT_EQ (item.Style(), 1);
    EXPECT_EQ (item.amount, 3);
    // The starting slot plus a quarter of a 1024-slot bar: 100 + 256.
    EXPECT_EQ (item.endSlot, 356);
    EXPECT_EQ (item.txVOffset, -37);
}

TEST_F (BarreTest, DrawsFractionTextLineAndBracket)
{
    item.SetStyle (2);
    item.SetFret (14);
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    const auto texts = artist.texts();
    ASSERT_EQ (texts.size(), 3u);
    // The amount is still the default 3, which comes out as 1 over 2, drawn as two texts ahead of
    // the Roman one.
    EXPECT_EQ (texts[0], "1_");
    EXPECT_EQ (texts[1], "2");
    EXPECT_EQ (texts[2], "CXIV");
    EXPECT_EQ (TopCalls (artist, "DrawStyledLine").size(), 1u);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 1u); // the bracket
    int p = 0, q = 0;
    ASSERT_TRUE (CBarre::Fraction (5, p, q));
    EXPECT_EQ (p, 5);
    EXPECT_EQ (q, 6);
}

TEST_F (BarreTest, ShortBarreGrowsTo80SlotsAndDrawsNoLine)
{
    item.endSlot = item.slot + 50;
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    // Drawing leaves the record alone; the layout gives it its least length.
    item.Draw (artist, ctx);
    EXPECT_EQ (item.endSlot, item.slot + 50);
    EXPECT_EQ (TopCalls (artist, "DrawStyledLine").size(), 0u);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 0u);
    item.Ops().LayOut (item, ctx);
    // Layout moves the end, not the start. At exactly 80 slots there is still neither line nor
    // bracket.
    EXPECT_EQ (item.endSlot, item.slot + 80);
    artist.clear();
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "DrawStyledLine").size(), 0u);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 0u);
}

TEST_F (BarreTest, TextPastTheEndDrawsNoLine)
{
    // In a bar 200 units wide, 90 slots cover about 18 units (90 * 200 / 1024), too few for the
    // numeral XXVIII.
    ctx.barWidth = 200;
    item.SetFret (28);
    item.endSlot = item.slot + 90; // just past 80 slots, but narrower than the text
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "DrawStyledLine").size(), 0u);
}

TEST_F (BarreTest, HitParts)
{
    TPoint start, end;
    item.GetAnchorPoints (start, end, ctx);
    const int s = ctx.space;
    // Part 0 is the start and part 1 the end. Y grows downwards, so -2 is just above the start.
    EXPECT_EQ (test::HitPart (item.HitBounds (start + TPoint (2, -2), ctx)), 0);
    EXPECT_FALSE (item.HitBounds (start + TPoint (2, s), ctx)); // below the start height
    EXPECT_EQ (test::HitPart (item.HitBounds (end + TPoint (1, 1), ctx)), 1);
    EXPECT_FALSE (item.HitBounds ((start + end) / 2 + TPoint (0, 3 * s), ctx));
}

TEST_F (BarreTest, XmlRoundTripWithoutPoints)
{
    item.SetStyle (5);
    item.SetFret (12);
    item.SetLineType (3);
    item.SetShowText (false);
    ExpectRoundTrip (item);
    auto e = WriteKindXml (item);
    EXPECT_EQ (e->getIntAttribute ("style"), 5);
    EXPECT_EQ (e->getIntAttribute ("numMidPoints"), 0);
    // A file that claims points for a barre: its own bytes stay its own.
    e->setAttribute ("numMidPoints", 3);
    for (int i = 0; i < 3; ++i)
        e->createNewChildElement ("BendPt" + juce::String (i))->setAttribute ("slot", 999);
    Record back;
    ReadKindXml (*e, CBarre::kCode, back);
    const auto& b = back.As<CBarre>();
    EXPECT_EQ (b.GetSize(), 92);
    EXPECT_EQ (b.numMidPoints, 0);
    EXPECT_EQ (b.Fret(), 12);
    EXPECT_EQ (b.Style(), 5);
}

// The pointer moves in drawing units: at 16 units a space (twice the size) 32 units are
// two spaces.
TEST_F (BarreTest, DragsCountThePointerInSpaces)
{
    ctx.space = 16;
    const int startH = item.startHOffset, endH = item.endHOffset;
    const int startV = item.startVOffset, endV = item.endVOffset;
    TDragContext c;
    c.hit.part = kWholeItem;
    c.dx = 32;
    c.dy = -16;
    item.Drag (c, ctx);
    // Offsets count hundredths of a space: 32 / 16 = 2 spaces adds 200, and -16 / 16 = -1 space
    // adds -100.
    EXPECT_EQ (item.startHOffset, startH + 200);
    EXPECT_EQ (item.endHOffset, endH + 200);
    EXPECT_EQ (item.startVOffset, startV - 100);
    EXPECT_EQ (item.endVOffset, endV - 100);
    c.hit.part = 1; // the end
    c.dx = 8;
    c.dy = 0;
    item.Drag (c, ctx);
    EXPECT_EQ (item.startHOffset, startH + 200);
    // The step adds to the current offset: 8 / 16 is half a space, so 200 + 50 = 250.
    EXPECT_EQ (item.endHOffset, endH + 250);
}
