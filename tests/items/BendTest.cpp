/*
 * Covers bends and slides: creating each kind, their amounts, mid points, hit parts, drags, XML
 * and the clean-up on deletion. A bend is a fixed record of 90 bytes followed by 10 for each mid
 * point, so the point count, the size and the room in the record have to agree, also when a file
 * claims otherwise. The fixture prepares the record but sets no kind; tests call NewBend for that,
 * often several times on the same record.
 */
#include "support/FakeItemContext.h"
#include "LineAndGraphicTestSupport.h"

#include "items/Bend.h"
#include "items/Note.h"
#include "items/ScorePos.h"
#include "support/RecordingArtist.h"
#include "support/HitPart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct BendTest : LineAndGraphicFixture
{
    test::TFakeItemContext ctx;
    Record r;
    CBend& item = r.As<CBend>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        ctx.barCount = 4;
        NewKind (CBend::kCode, r);
    }
    void TearDown() override { LineAndGraphicFixture::TearDown(); }
    // Sets up the shared record afresh, so a second call in one test discards the earlier bend,
    // its points and any edits.
    void NewBend (int kind, int slot = 100)
    {
        TScorePos at;
        at.slot = slot;
        at.subtype = kind;
        at.pitch = 3;
        item.InitAtCursor (at);
    }
};
} // namespace

TEST_F (BendTest, SizeFollowsTheMidPoints)
{
    NewBend (4);
    EXPECT_EQ (item.numMidPoints, 2);
    // 90 + 2 * 10 = 110. Changing to a kind without points must bring the size back down to 90.
    EXPECT_EQ (item.GetSize(), 110);
    EXPECT_EQ (item.ComputeSize(), 110);
    NewBend (0);
    EXPECT_EQ (item.GetSize(), 90);
}

TEST_F (BendTest, NewBendsOfEachKind)
{
    NewBend (5);
    // The bend starts at slot 100 and spans 256. Mid points count from the bend's start, not from
    // the bar: thirds of 256 give 85 and 170 after dropping the fraction, and the single point of
    // kind 3 sits at 128, the half.
    EXPECT_EQ (item.endSlot, 356);
    EXPECT_EQ (item.GetPoint (0)->slot, 85);
    EXPECT_EQ (item.GetPoint (1)->slot, 170);
    NewBend (4);
    EXPECT_EQ (item.GetPoint (0)->slot, 0);
    EXPECT_EQ (item.GetPoint (1)->slot, 170);
    NewBend (3);
    EXPECT_EQ (item.numMidPoints, 1);
    EXPECT_EQ (item.GetPoint (0)->slot, 128);
    EXPECT_EQ (item.amount, 2);
    NewBend (1);
    // This kind gets its shape from offsets: three spaces to the right and, as negative is up,
    // three spaces higher.
    EXPECT_EQ (item.endHOffset, 300);
    EXPECT_EQ (item.endVOffset, -300);
    NewBend (9);
    EXPECT_EQ (item.amount, 0);
    EXPECT_EQ (item.endSlot, 356);
    EXPECT_EQ (item.txHOffset, 50);
    EXPECT_TRUE (item.AboveBit());
}

TEST_F (BendTest, AmountTexts)
{
    // Amounts count quarters of a full bend, so 2 is 1/2, 4 is Full and 12 is 3. Zero gives a
    // blank, not an empty text; beyond 12 either way the text is empty, down to -128, the lowest
    // value of a signed byte.
    const std::pair<int, const char*> cases[] = {{0, " "},  {2, "1/2"}, {4, "Full"}, {-4, "-Full"},
                                                 {12, "3"}, {13, ""},   {-128, ""}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ (CBend::AmountText (amount), text) << amount;

    NewBend (0);
    item.amount = -4;
    RecordingArtist artist;
    ScopedCurrentArtist current (artist);
    item.Draw (artist, ctx);
    ASSERT_EQ (artist.texts().size(), 1u);
    EXPECT_EQ (artist.texts()[0], "-Full");
}

TEST_F (BendTest, StepAmountStaysWithinTwelve)
{
    NewBend (0);
    item.amount = 12;
    // A negative movement, which is upwards, raises the amount, so this call pushes against the
    // upper limit and the next one against the lower.
    item.StepAmount (0, -4);
    EXPECT_EQ (item.amount, 12);
    item.amount = -12;
    item.StepAmount (0, 4);
    EXPECT_EQ (item.amount, -12);
    item.amount = 3;
    item.StepAmount (0, 1);
    item.StepAmount (0, -1);
    EXPECT_EQ (item.amount, 3);
    // The sign sets the direction and the distance does not count: -2 still raises the amount by
    // one, from 3 to 4.
    item.StepAmount (0, -2);
    EXPECT_EQ (item.amount, 4);
}

TEST_F (BendTest, PartAmountsMapToTheirPoints)
{
    NewBend (4); // two mid points
    item.amount = 1;
    item.GetPoint (0)->amount = 5;
    item.GetPoint (1)->amount = 7;
    EXPECT_EQ (item.GetPartAmount (0), 1);
    // Mid point handles are numbered from 1, so with two points the end is part 3, and part 2 is
    // the point at index 1. Negative parts also lead to a point: -2 is the one at index 0.
    EXPECT_EQ (item.GetPartAmount (3), 1); // the end point edits the item's own amount
    EXPECT_EQ (item.GetPartAmount (2), 7);
    EXPECT_EQ (item.GetPartAmount (-2), 5);
    item.SetPartAmount (2, 2, 9); // hit on the point's handle
    EXPECT_EQ (item.GetPoint (1)->amount, 9);
}

TEST_F (BendTest, SlideIsHitAtItsStartAndMiddleOnly)
{
    NewBend (CBend::kSlide);
    item.endSlot = 600;
    TPoint p[8];
    // The three points are the start, the middle and the end, in that order.
    ASSERT_EQ (item.GetLineEnds (p, ctx), 3);
    EXPECT_EQ (test::HitPart (item.HitBounds (p[0], ctx)), 0);
    EXPECT_EQ (test::HitPart (item.HitBounds (p[1], ctx)), kWholeItem);
    EXPECT_FALSE (item.HitBounds (p[2], ctx));
}

TEST_F (BendTest, ZeroLengthSlideHasItsMiddleAtItsStart)
{
    NewBend (CBend::kSlide);
    item.endSlot = item.slot;
    // Equal slots and equal staff positions leave the slide no length in either direction. Drawing
    // must still complete, and the bounds must keep some width.
    item.endSPos = item.startSPos;
    TPoint p[8];
    ASSERT_EQ (item.GetLineEnds (p, ctx), 3);
    EXPECT_EQ (p[1], p[0]);
    RecordingArtist artist;
    item.Draw (artist, ctx);
    TRect bounds;
    item.GetBounds (bounds, ctx);
    EXPECT_GT (bounds.getWidth(), 0);
}

TEST_F (BendTest, VersionWithBarsInPointsFoldsThemIntoTheSlot)
{
    NewBend (2);
    auto e = WriteKindXml (item);
    auto* point = e->getChildByName ("BendPt0");
    ASSERT_NE (point, nullptr);
    point->setAttribute ("bar", 2);
    point->setAttribute ("slot", 100);
    Record back;
    ReadKindXml (*e, CBend::kCode, back);
    // Given 1290, the reader turns the bar into slots: 2 * 1024 + 100 = 2148, and the bar becomes
    // 0. The plain read further down keeps bar 2 and slot 100 as written.
    back.As<CBend>().ReadPointsXml (*e, back.As<CBend>().PointCount(), 1290);
    EXPECT_EQ (back.As<CBend>().GetPoint (0)->slot, 2148);
    EXPECT_EQ (back.As<CBend>().GetPoint (0)->bar, 0);
    ReadKindXml (*e, CBend::kCode, back);
    EXPECT_EQ (back.As<CBend>().GetPoint (0)->slot, 100);
    EXPECT_EQ (back.As<CBend>().GetPoint (0)->bar, 2);
}

TEST_F (BendTest, XmlRoundTrip)
{
    NewBend (4);
    item.amount = -6;
    item.usesPitchBend = 1;
    item.playback.voiceNumber = 2;
    item.playback.velValue = 77;
    // A zero is left out of the XML, so the round trip also shows that an absent attribute reads
    // back as zero.
    item.GetPoint (1)->txHOffset = 0;
    item.GetPoint (0)->amount = 3;
    item.endBar = 1;
    item.startHOffset = 14;
    ExpectRoundTrip (item);
    auto e = WriteKindXml (item);
    EXPECT_EQ (e->getTagName(), "Bend");
    EXPECT_FALSE (e->getChildByName ("BendPt1")->hasAttribute ("txHOffset"));
    EXPECT_FALSE (e->getChildByName ("BendPt1")->hasAttribute ("bar"));
}

TEST_F (BendTest, DamagedPointCountsAndAmounts)
{
    NewBend (2);
    struct Case
    {
        const char* numMidPoints;
        int points;
        int size;
    };
    const Case cases[] = {
        {"1", 1, 100}, {"0", 0, 90}, {"30000", 1, 100}, {"-5", 0, 90}, {"x", 0, 90},
    };
    for (const auto& c : cases)
    {
        auto e = WriteKindXml (item);
        e->setAttribute ("numMidPoints", c.numMidPoints);
        e->setAttribute ("amount", 40);
        e->setAttribute ("length", 30000);
        Record back;
        ReadKindXml (*e, CBend::kCode, back);
        const auto& b = back.As<CBend>();
        EXPECT_EQ (b.numMidPoints, c.points) << c.numMidPoints;
        EXPECT_EQ (b.GetSize(), c.size) << c.numMidPoints;
        EXPECT_EQ (b.amount, 0) << c.numMidPoints; // outside the 13 texts
    }
    // Many points present: bounded by the room of the scratch record.
    auto e = WriteKindXml (item);
    // Together with the existing BendPt0 this makes 2000 real points, so here the room in the
    // record is the limit, not the number of children.
    for (int i = 1; i < 2000; ++i)
        e->createNewChildElement ("BendPt" + juce::String (i))->setAttribute ("slot", i);
    e->setAttribute ("numMidPoints", 2000);
    Record back;
    ReadKindXml (*e, CBend::kCode, back);
    EXPECT_EQ (back.As<CBend>().numMidPoints, CBend::MaxPoints (90));
    EXPECT_LE (back.As<CBend>().GetSize(), kMaxItemSize);
}

TEST_F (BendTest, DeletingUnlinksTheNotes)
{
    Record start, end;
    start.bytes.fill (0);
    end.bytes.fill (0);
    for (Record* n : {&start, &end})
    {
        auto& note = n->As<CRawNote>();
        note.SetType (144);
        // One head takes 16 bytes after the fixed part; size and head count have to agree before
        // Head (0) can be used below.
        note.SetSize (CRawNote::kFixedPart + 16);
        note.headCount = 1;
    }
    start.As<CRawNote>().SetLine (CRawNote::kStartBend, true);
    end.As<CRawNote>().SetLine (CRawNote::kEndBend, true);
    end.As<CRawNote>().SetLine (CRawNote::kStartBend, true); // another bend starts here
    // Deletion finds the two notes through these callbacks, so the records must outlive the
    // MarkDeleted calls.
    ctx.findStartNote = [&] (const CBarItem&) { return TFoundItem{&start.Bar(), 0}; };
    ctx.findEndNote = [&] (const CBarItem&) { return TFoundItem{&end.Bar(), 0}; };
    NewBend (0);
    ctx.barIndex = 2;
    item.endBar = 5;
    item.MarkDeleted (ctx);
    EXPECT_TRUE (item.IsDeleted());
    // Bars 0 to 3 exist and the bend starts in bar 2, so an end five bars on is cut to 3 - 2 = 1.
    EXPECT_EQ (item.endBar, 1); // cut to end in the last bar
    EXPECT_FALSE (start.As<CRawNote>().HasLine (CRawNote::kStartBend));
    EXPECT_FALSE (end.As<CRawNote>().HasLine (CRawNote::kEndBend));
    // The end note carries two flags. Clearing the start flag as well would cut the link to the
    // bend that begins there.
    EXPECT_TRUE (end.As<CRawNote>().HasLine (CRawNote::kStartBend));

    // A slide clears the heads' slide flags.
    start.As<CRawNote>().Head (0).SetSlideOut (true);
    end.As<CRawNote>().Head (0).SetSlideIn (true);
    NewBend (CBend::kSlide);
    item.endSPos = 0; // the heads' staff position
    item.MarkDeleted (ctx);
    EXPECT_FALSE (start.As<CRawNote>().Head (0).SlideOut());
    EXPECT_FALSE (end.As<CRawNote>().Head (0).SlideIn());
}

TEST_F (BendTest, DragsMovePointsWithinTheSpan)
{
    NewBend (3);
    TDragContext c;
    c.hit.part = 1;
    c.slotDelta = 5000;
    c.dy = -20;
    const int vOffset = item.GetPoint (0)->vOffset;
    item.Drag (c, ctx);
    // A point keeps 50 slots away from both ends of the 256-slot span, so large moves stop at 206
    // and at 50.
    EXPECT_EQ (item.GetPoint (0)->slot, 256 - 50);
    // 20 drawing units up: two and a half spaces of 8 units.
    EXPECT_EQ (item.GetPoint (0)->vOffset, vOffset - 250);
    c.slotDelta = -5000;
    item.Drag (c, ctx);
    EXPECT_EQ (item.GetPoint (0)->slot, 50);
    c.hit.part = kWholeItem;
    c.dx = 10;
    c.dy = 0;
    item.Drag (c, ctx);
    // 10 / 8 of a space is 125 hundredths. The context still holds a slot delta of -5000, but
    // these offsets follow dx.
    EXPECT_EQ (item.startHOffset, 125);
    EXPECT_EQ (item.endHOffset, 125);
}

TEST_F (BendTest, AmountMenuTicksTheCurrentAmount)
{
    auto menu = CBend::MakeAmountMenu (4);
    EXPECT_EQ (menu.getNumItems(), 13);
    int ticked = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& entry = it.getItem();
        if (entry.isTicked)
        {
            ++ticked;
            // Item IDs are the amount plus one, because a popup menu returns 0 when nothing is
            // chosen. The 13 entries cover 0 to 12, so a negative amount such as -4 ticks nothing.
            EXPECT_EQ (entry.itemID, 5);
            EXPECT_EQ (entry.text, "Full");
        }
    }
    EXPECT_EQ (ticked, 1);
    auto none = CBend::MakeAmountMenu (-4);
    for (juce::PopupMenu::MenuItemIterator it (none); it.next();)
        EXPECT_FALSE (it.getItem().isTicked);
}
