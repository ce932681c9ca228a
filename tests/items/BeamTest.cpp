/*
 * Checks how a beam is stored, read and written as XML, hit and drawn. A beam is a fixed head
 * followed by its parts, so its size follows from the part count, and reading has to keep that
 * count within the scratch record. The drawing tests set bar and space sizes in a fake context so
 * that positions can be worked out by hand, and a hit reports its part through the same context.
 */
#include "items/Beam.h"
#include "items/ItemScratch.h"
#include "support/FakeItemContext.h"
#include "items/NoteTestSupport.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

namespace kantorel
{
namespace
{
using test::ParseXml;

// Returns a view into the caller's scratch, which must outlive it. A second read into the same
// scratch replaces the first beam.
CBeam& ReadBeam (TItemScratch& scratch, const juce::String& text)
{
    auto e = ParseXml (text);
    EXPECT_NE (e, nullptr);
    EXPECT_TRUE (ReadItemXml (*e, scratch).wasOk());
    return *reinterpret_cast<CBeam*> (scratch.bytes);
}

TEST (Beam, SizesFollowTheSegmentCount)
{
    TItemScratch scratch;
    auto& one = ReadBeam (scratch, R"(<Beam beatBound="1" startSPos="3" endSPos="5"><Parts>
        <Part level="1" leftUp="1" rightUp="1" startSlot="0" endSlot="700"/></Parts></Beam>)");
    // 34 bytes of head plus 16 for each part: 34 + 16 = 50 here, and 34 + 3 * 16 = 82 for the
    // three parts below.
    EXPECT_EQ (one.GetSize(), 50);
    EXPECT_EQ (one.GetPartCount(), 1);
    EXPECT_EQ (ItemOps (16).ComputeSize (one), 50);

    auto& three = ReadBeam (scratch, R"(<Beam><Parts><Part level="1" startSlot="10" endSlot="700"/>
        <Part level="2" startSlot="10" endSlot="300"/><Part level="2" fractional="1" fractionalLeft="1"
        startSlot="700" endSlot="700"/></Parts></Beam>)");
    EXPECT_EQ (three.GetSize(), 82);
    EXPECT_EQ (three.GetPartCount(), 3);
    // The XML gives the beam no slot of its own; 10 is where its first part starts.
    EXPECT_EQ (three.GetSlot(), 10);
    EXPECT_TRUE (three.Part (2).IsFractionalLeft());
}

TEST (Beam, RoundTripsEveryField)
{
    TItemScratch scratch;
    const juce::String text = R"(<Beam voice="2" clock="240" slot="128" beatBound="1" isTremolo="1" broken="1"
        rightFeathered="1" firstSecondary="1" startSPos="-3" endSPos="4" startStaff="-1" endStaff="1"
        hideTuplet="1" tremoloNotes="2" connectedToTremolos="1" fixedGrace="1" isTablature="1"><Parts>
        <Part level="1" leftUp="1" rightUp="0" tuplet="3" endBar="1" startSlot="128" endSlot="200"
        startHOffset="100" endHOffset="-100" startVOffset="25" endVOffset="-12"/>
        <Part level="2" leftUp="0" rightUp="1" fractional="1" fractionalLeft="0" flipSide="1" startBar="1"
        endBar="1" startSlot="50" endSlot="50"/></Parts></Beam>)";
    auto& beam = ReadBeam (scratch, text);
    ASSERT_EQ (beam.GetSize(), 66);
    EXPECT_EQ (beam.GetStartStaff(), -1);
    EXPECT_EQ (beam.GetEndStaff(), 1);
    EXPECT_TRUE (beam.IsCrossStaff());
    // Bar span and end slot come from the first part, which ends in the next bar at slot 200; the
    // second part stops at slot 50.
    EXPECT_EQ (beam.GetBarSpan (test::FakeContext()), 1);
    EXPECT_EQ (beam.GetEndSlot(), 200);

    auto written = WriteItemXml (beam);
    ASSERT_NE (written, nullptr);
    TItemScratch again;
    ASSERT_TRUE (ReadItemXml (*written, again).wasOk());
    ASSERT_EQ (again.Item()->GetSize(), beam.GetSize());
    // Comparing the raw bytes over the full size catches a field that the writer or the reader
    // drops, even one no accessor is tested for.
    EXPECT_EQ (std::memcmp (again.bytes, scratch.bytes, (size_t) beam.GetSize()), 0);
    EXPECT_EQ (written->getChildByName ("Parts")->getNumChildElements(), 2);
    // The source text did not set this flag, and an unset flag is left out of the XML.
    EXPECT_FALSE (written->hasAttribute ("noStems"));
}

TEST (Beam, StartStaffSevenReadsAsMinusOne)
{
    TItemScratch scratch;
    auto& beam = ReadBeam (scratch, R"(<Beam><Parts><Part level="1"/></Parts></Beam>)");
    beam.staffFlags = 7;
    // 7 is binary 111, which read as a signed three-bit number is -1.
    EXPECT_EQ (beam.GetStartStaff(), -1);
}

TEST (Beam, WithoutSegmentsIsDeleted)
{
    TItemScratch scratch;
    for (const char* text : {"<Beam/>", "<Beam><Parts/></Beam>", "<Beam><parts></parts></Beam>"})
    {
        auto& beam = ReadBeam (scratch, text);
        EXPECT_TRUE (beam.IsDeleted()) << text;
        // Reading still succeeds, and the deleted beam keeps room for one part, 34 + 16, since the
        // first part belongs to the record itself.
        EXPECT_EQ (beam.GetSize(), 50) << text;
    }
}

TEST (Beam, SegmentCountFromFilesIsCapped)
{
    juce::String text = "<Beam><Parts>";
    // The slot equals the index, so a kept part shows its place in the file: part 60 must start at
    // slot 60.
    for (int i = 0; i < 300; ++i)
        text << "<Part level=\"" << (i % 7 + 1) << "\" startSlot=\"" << i << "\"/>";
    text << "</Parts></Beam>";
    TItemScratch scratch;
    auto& beam = ReadBeam (scratch, text);
    EXPECT_EQ (beam.GetPartCount(), CBeam::kMaxParts);
    EXPECT_EQ (beam.GetSize(), 34 + 16 * CBeam::kMaxParts);
    EXPECT_LE (beam.GetSize(), CBeam::kScratchBytes);
    EXPECT_EQ (beam.Part (60).startSlot, 60);
}

TEST (Beam, CannotBeCopiedOrTransposed)
{
    TItemScratch scratch;
    auto& beam = ReadBeam (scratch, R"(<Beam><Parts><Part level="1"/></Parts></Beam>)");
    EXPECT_FALSE (ItemOps (16).CanCopy (beam));
    EXPECT_FALSE (ItemOps (16).CanTranspose (beam));
    // A beam cannot be transposed, yet a key change still marks it as changed.
    ItemOps (16).OnKeyChange (beam, 2, 0, test::FakeContext());
    EXPECT_TRUE (beam.IsChanged());
}

struct BeamDrawFixture : ::testing::Test
{
    test::TFakeItemContext ctx;
    void SetUp() override {}
    void TearDown() override {}
};

TEST_F (BeamDrawFixture, PointHitsHandlesBeforeTheLine)
{
    auto& f = ctx;
    f.barX = 0;
    // With 1024 slots to a bar, this width makes one slot one unit, so slot 100 lies at x = 100.
    f.barWidth = 1024;
    f.space = 10;
    TItemScratch scratch;
    auto& beam = ReadBeam (scratch, R"(<Beam startSPos="0" endSPos="0"><Parts>
        <Part level="1" leftUp="0" rightUp="0" startSlot="100" endSlot="500"/></Parts></Beam>)");
    const auto ends = beam.GetSegmentEnds (0, ctx);
    EXPECT_EQ (ends.start, TPoint (100, 0));
    EXPECT_EQ (ends.end, TPoint (500, 0));
    EXPECT_TRUE (beam.HitBounds (ends.start, ctx));
    // The start point is on the line too, but the handle wins: 0 for the start, 100 for the end
    // and 1 for the line between.
    EXPECT_EQ (ctx.hit.part, 0);
    EXPECT_TRUE (beam.HitBounds (ends.end, ctx));
    EXPECT_EQ (ctx.hit.part, 100);
    // With both stem flags at 0 the thickness lies on the positive y side, so 5 below the line
    // hits and 5 above misses. X = 600 is past the end at 500.
    EXPECT_TRUE (beam.HitBounds ({300, 5}, ctx));
    EXPECT_EQ (ctx.hit.part, 1);
    EXPECT_FALSE (beam.HitBounds ({300, -5}, ctx));
    EXPECT_FALSE (beam.HitBounds ({600, 0}, ctx));
}

TEST_F (BeamDrawFixture, EndPastTheLastBarEndsInItsOwnBar)
{
    auto& f = ctx;
    f.barX = 0;
    f.barWidth = 1024;
    f.barIndex = 0;
    f.barCount = 1;
    TItemScratch scratch;
    auto& beam = ReadBeam (scratch, R"(<Beam><Parts><Part level="1" endBar="2" startSlot="0"
        endSlot="100"/></Parts></Beam>)");
    // Bar 2 does not exist when there is one bar. The end goes to the last unit of the beam's own
    // bar, not to slot 100 and not to 2 * 1024 + 100.
    EXPECT_EQ (beam.GetSegmentEnds (0, ctx).end.x, 1023);
}

TEST_F (BeamDrawFixture, BrokenBeamDrawsTwoPieces)
{
    auto& f = ctx;
    f.space = 10;
    TItemScratch scratch;
    auto& beam = ReadBeam (scratch, R"(<Beam broken="1" noStems="1"><Parts><Part level="1" startSlot="0"
        endSlot="600"/></Parts></Beam>)");
    test::RecordingArtist artist;
    beam.DrawSegment (artist, false, ctx);
    int beams = 0;
    for (const auto& call : artist.log)
        if (call.op == "DrawBeam" && call.depth == 0)
        {
            ++beams;
            EXPECT_NEAR (call.arg (6) - call.arg (4), 15.0, 0.5); // 1.5 spaces
        }
    // A broken beam leaves a stub at either end, 1.5 * 10 = 15 units long, in place of one beam
    // across 600 slots.
    EXPECT_EQ (beams, 2);
}
} // namespace
} // namespace kantorel
