/*
 * Checks a pedal line with its change points: insertion, drawing, dragging, sorting, hit parts and
 * XML. NewPedal sets the same record up afresh, so a test can call it repeatedly, even after the
 * pedal was deleted. Points are numbered from the start, 0, through the change points to the end.
 * Change points are stored in the record itself, so its size follows their number.
 */
#include "support/FakeItemContext.h"
#include "LineAndGraphicTestSupport.h"

#include "items/Pedal.h"
#include "items/ScorePos.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct PedalTest : LineAndGraphicFixture
{
    test::TFakeItemContext ctx;
    Record r;
    CPedal& item = r.As<CPedal>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        ctx.barCount = 4;
        NewKind (CPedal::kCode, r);
    }
    void TearDown() override
    {
        LineAndGraphicFixture::TearDown();
    }
    void NewPedal (int form, int slot = 100)
    {
        // InitAtCursor takes the form from the subtype of the position; the slot becomes the start
        // of the pedal.
        TScorePos at;
        at.slot = slot;
        at.subtype = form;
        item.InitAtCursor (at);
    }
};
} // namespace

TEST_F (PedalTest, InsertedLateInABarEndsInTheNextAfterSorting)
{
    NewPedal (0, 900);
    // The end is first placed 256 slots after the start, 900 + 256 = 1156, past the bar's 1024
    // slots. It stays that way until DropAt puts it in order.
    EXPECT_EQ (item.endSlot, 1156);
    EXPECT_EQ (item.endBar, 0);
    TDragContext c;
    item.DropAt (c, ctx);
    EXPECT_EQ (item.endBar, 1);
    // Slot 176 of the next bar is 1024 + 176 = 1200, or 300 after the start; a plain carry would
    // give 1156 - 1024 = 132.
    EXPECT_EQ (item.endSlot, 176);
}

TEST_F (PedalTest, NotchedFormHasOneChangePoint)
{
    NewPedal (CPedal::kNotched);
    EXPECT_EQ (item.numMidPoints, 1);
    // A pedal takes 90 bytes plus 10 for each change point: 100 with one, 120 with three.
    EXPECT_EQ (item.GetSize(), 100);
    EXPECT_EQ (item.ComputeSize(), 100);
    EXPECT_EQ (item.GetPoint (0)->slot, 128);
    EXPECT_EQ (item.GetPointCount(), 3);
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 1u + 3u + 2u); // hook, notch, line and end hook
}

TEST_F (PedalTest, BracketDrawsNoNotches)
{
    NewPedal (CPedal::kNotched);
    item.bendKind = CPedal::kBracket;
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    // The hook, the line and the end hook remain; the three calls for the notch are gone although
    // the change point is still stored.
    EXPECT_EQ (TopCalls (artist, "DrawLine").size(), 3u);
    artist.clear();
    item.bendKind = CPedal::kWithSign;
    item.Draw (artist, ctx);
    ASSERT_EQ (TopCalls (artist, "DrawGlyph").size(), 1u);
    EXPECT_EQ (TopCalls (artist, "DrawGlyph")[0].code, 0xE650u);
}

TEST_F (PedalTest, RemovingPointsOutsideTheListDeletesThePedal)
{
    NewPedal (CPedal::kNotched);
    // With one change point, 0 is the start and 2 the end. Removing either deletes the pedal,
    // while 1 just drops the change point and shrinks the record by 10 bytes.
    item.RemovePoint (2);
    EXPECT_TRUE (item.IsDeleted());
    NewPedal (CPedal::kNotched);
    item.RemovePoint (0);
    EXPECT_TRUE (item.IsDeleted());
    NewPedal (CPedal::kNotched);
    item.RemovePoint (1);
    EXPECT_FALSE (item.IsDeleted());
    EXPECT_EQ (item.numMidPoints, 0);
    EXPECT_EQ (item.GetSize(), 90);
}

TEST_F (PedalTest, DraggingTheWholePedalRightKeepsChangePointsAway)
{
    NewPedal (CPedal::kNotched);
    TDragContext c;
    c.hit.part = kWholeItem;
    c.horizontalOnly = true;
    c.slotDelta = 100;
    item.Drag (c, ctx);
    EXPECT_EQ (item.slot, 200);
    // A change point's slot moves against the drag: 128 - 100 = 28 is too little and is raised to
    // 200. Dragging back by 20 then gives 200 + 20 = 220.
    EXPECT_EQ (item.GetPoint (0)->slot, 200);
    c.slotDelta = -20;
    item.Drag (c, ctx);
    EXPECT_EQ (item.GetPoint (0)->slot, 220);
}

// The pointer moves in drawing units: at twice the size (16 units a space) a drag of 32
// units is two spaces, 200 hundredths, whichever handle it moves.
TEST_F (PedalTest, DragsCountThePointerInSpacesAtAnyZoom)
{
    ctx.space = 16;
    struct Case
    {
        int part, dx, dy;
        int startH, startV, endH, endV;
    };
    const Case cases[] = {
        { 0, 32, 0, 200, 0, 0, 0 },                   // the start handle, right
        { 0, 0, 16, 0, 100, 0, 100 },                 // the start handle, down: both heights
        { CTieType::kEndHandle, -32, 0, 0, 0, -200, 0 },
        { CTieType::kEndHandle, 0, -8, 0, -50, 0, -50 },
        { CPedal::kLinePart, 40, 16, 0, 100, 0, 100 }, // the line moves only up and down
    };
    for (const auto& k : cases)
    {
        NewPedal (CPedal::kNotched);
        // The record is reused for each case, and the expected values are totals, so the offsets
        // must start from 0.
        item.startHOffset = item.startVOffset = item.endHOffset = item.endVOffset = 0;
        TDragContext c;
        c.hit.part = k.part;
        c.dx = k.dx;
        c.dy = k.dy;
        item.Drag (c, ctx);
        EXPECT_EQ (item.startHOffset, k.startH) << k.part;
        EXPECT_EQ (item.startVOffset, k.startV) << k.part;
        EXPECT_EQ (item.endHOffset, k.endH) << k.part;
        EXPECT_EQ (item.endVOffset, k.endV) << k.part;
    }
}

TEST_F (PedalTest, SortingOrdersChangePoints)
{
    NewPedal (CPedal::kNotched);
    auto e = WriteKindXml (item);
    // The written pedal already holds one point at 128. Two more are appended out of order, and
    // the count must be raised along with them. Reading keeps their order until SortPoints runs.
    e->setAttribute ("numMidPoints", 3);
    e->createNewChildElement ("BendPt1")->setAttribute ("slot", 50);
    e->createNewChildElement ("BendPt2")->setAttribute ("slot", 90);
    Record back;
    ReadKindXml (*e, CPedal::kCode, back);
    auto& p = back.As<CPedal>();
    ASSERT_EQ (p.numMidPoints, 3);
    EXPECT_EQ (p.GetSize(), 120);
    p.SortPoints();
    EXPECT_EQ (p.GetPoint (0)->slot, 50);
    EXPECT_EQ (p.GetPoint (1)->slot, 90);
    EXPECT_EQ (p.GetPoint (2)->slot, 128);
}

TEST_F (PedalTest, HitPartsAndXmlRoundTrip)
{
    NewPedal (CPedal::kNotched);
    TPoint p[4];
    // The three ends are the start, the change point and the end. A change point answers with its
    // own number, the end with 100, and a spot between two points with the line part.
    ASSERT_EQ (item.GetLineEnds (p, ctx), 3);
    EXPECT_EQ (test::HitPart (item.HitBounds (p[1], ctx)), 1);
    EXPECT_EQ (test::HitPart (item.HitBounds (p[2], ctx)), 100);
    EXPECT_EQ (test::HitPart (item.HitBounds ({(p[0].x + p[1].x) / 2, p[0].y + 2}, ctx)), CPedal::kLinePart);
    TPlayback out{};
    EXPECT_EQ (item.GetAnchorData (out), 2);
    ExpectRoundTrip (item);
    EXPECT_EQ (WriteKindXml (item)->getTagName(), "Pedal");
}
