#include "support/CheckedXmlOut.h"
#include "items/BeatChart.h"
#include "../support/RecordingArtist.h"
#include "settings/ChunkReader.h"
#include "items/SymbolItemOps.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "util/Xml.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <array>

using namespace kantorel;

namespace
{
struct Scratch
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    CBeatChart& Chart() { return *reinterpret_cast<CBeatChart*> (bytes.data()); }
};

struct BeatChartFixture : ::testing::Test
{
    test::TFakeItemContext ctx;
    Scratch s;
    CBeatChart& Even (int count, int clockStep)
    {
        CBeatChart& c = s.Chart();
        c.InitChart (count, kMaxItemSize);
        c.SetEvenPulses (0, clockStep, false, ctx);
        return c;
    }
};
} // namespace

TEST_F (BeatChartFixture, EvenPulsesDivideTheBar)
{
    CBeatChart& four = Even (4, 480);
    EXPECT_EQ (four.size, 22 + 4 * 8);
    EXPECT_EQ (four.ComputeSize(), 30 + 8 * 3);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (four.Pulses()[i].slot, 256 * i);
        EXPECT_EQ (four.Pulses()[i].numSlots, 256);
        EXPECT_EQ (four.Pulses()[i].clock, 480 * i);
        EXPECT_EQ (four.Pulses()[i].space, 200);
    }

    CBeatChart& three = Even (3, 640);
    EXPECT_EQ (three.Pulses()[1].slot, 341);
    EXPECT_EQ (three.Pulses()[2].slot, 682);
    EXPECT_EQ (three.Pulses()[2].numSlots, 1024 - 682);

    ctx.defaultSpacing = [] (int meterIndex) { return 150 + meterIndex; };
    s.Chart().SetEvenPulses (3, 640, true, ctx);
    EXPECT_EQ (s.Chart().Pulses()[0].space, 153);
}

TEST_F (BeatChartFixture, ChartsWithoutPulsesOrWithSharedSlotsNeverDivideByZero)
{
    CBeatChart& none = Even (0, 480);
    EXPECT_EQ (none.PulseCount(), 0);
    EXPECT_EQ (none.SlotToClock (500, 1920, false), 0);
    EXPECT_EQ (none.SlotToClock (500, 1920, true), 0);

    // A count larger than the record holds is never trusted.
    CBeatChart& lying = Even (2, 480);
    lying.numPulses = 9000;
    EXPECT_EQ (lying.PulseCount(), 2);
    lying.SetEvenPulses (0, 480, false, ctx);
    EXPECT_EQ (lying.Pulses()[1].slot, 512);

    CBeatChart& shared = Even (3, 480);
    shared.Pulses()[1].slot = 512;
    shared.Pulses()[2].slot = 512;
    EXPECT_EQ (shared.SlotToClock (512, 1440, false), 480);
    EXPECT_EQ (shared.SlotToClock (512, 1440, true), 480);

    // Two pulses on one clock: no grid to snap to.
    CBeatChart& sameClock = Even (2, 0);
    EXPECT_EQ (sameClock.SlotToClock (700, 0, true), 0);
}

TEST_F (BeatChartFixture, SlotToClockInterpolatesAndSnaps)
{
    CBeatChart& c = Even (4, 480); // a 4/4 bar of quarter pulses
    struct Case
    {
        int x;
        bool snap;
        int clock;
    };
    const Case cases[] = {
        {-5, false, 0},                         // before the first pulse
        {0, false, 0},       {384, false, 720}, // half-way through the second pulse
        {1023, false, 1918}, {306, true, 480},  // 50 slots after a pulse start
        {192, true, 480},                       // within 64 of pulse 1
        {400, true, 960},                       // 750 rounded to the grid of 480
        {1000, true, 1440},                     // 1875 rounded up, then limited to barClocks - grid
    };
    for (const auto& k : cases)
        EXPECT_EQ (c.SlotToClock (k.x, 1920, k.snap), k.clock) << k.x << " snap " << k.snap;
}

TEST_F (BeatChartFixture, FromMeterLaysOutTheBeatList)
{
    CBeatChart& c = s.Chart();
    c.InitChart (4, kMaxItemSize); // the bar sizes the record for its beats
    const TBeatEntry beats[] = {{0, 0, 0, {}}, {480, 0, 480, {}}, {960, 0, 480, {}}, {1440, 0, 480, {}}};
    c.SetFromMeter (beats, 4, 1920, false, ctx);
    ASSERT_EQ (c.PulseCount(), 4);
    const int slots[] = {0, 256, 512, 768};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (c.Pulses()[i].slot, slots[i]);
        EXPECT_EQ (c.Pulses()[i].clock, 480 * i);
        EXPECT_EQ (c.Pulses()[i].numSlots, 256);
    }
    EXPECT_EQ (c.Pulses()[0].space, 480); // grown by the next beat's width

    // A short last beat is no wider than the one before it.
    const TBeatEntry uneven[] = {{0, 0, 0, {}}, {480, 0, 480, {}}};
    c.SetFromMeter (uneven, 2, 1920, true, ctx);
    EXPECT_EQ (c.Pulses()[1].slot, 256);
    EXPECT_EQ (c.Pulses()[1].numSlots, 256);
    c.SetFromMeter (uneven, 2, 1920, false, ctx);
    EXPECT_EQ (c.Pulses()[1].numSlots, 768);

    // A bar without length spreads the beats evenly.
    c.SetFromMeter (beats, 4, 0, false, ctx);
    EXPECT_EQ (c.Pulses()[3].slot, 768);
    EXPECT_EQ (c.Pulses()[3].clock, 1440);

    // More beats than the record holds: only those that fit.
    c.InitChart (2, kMaxItemSize);
    c.SetFromMeter (beats, 4, 1920, false, ctx);
    EXPECT_EQ (c.PulseCount(), 2);

    ctx.singlePulseChart = true;
    c.SetFromMeter (beats, 1, 1920, false, ctx);
    EXPECT_EQ (c.Pulses()[0].slot, 410);
    EXPECT_EQ (c.Pulses()[0].numSlots, 614);
}

TEST_F (BeatChartFixture, XmlRoundTripsPulsesAndBoundsTheCount)
{
    CBeatChart& c = Even (4, 480);
    XmlTree eTree ("BeatChart");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { kBeatChartOps.WriteXml (c, out); });
    EXPECT_EQ (e.getIntAttribute ("numPulses"), 4);
    ASSERT_EQ (e.getNumChildElements(), 4);
    EXPECT_EQ (e.getChildElement (2)->getIntAttribute ("slot"), 512);

    Scratch t;
    CBeatChart& back = t.Chart();
    back.InitChart (1, kMaxItemSize);
    kBeatChartOps.ReadXml (back, e);
    EXPECT_EQ (back.PulseCount(), 4);
    EXPECT_EQ (back.size, 22 + 32);
    EXPECT_EQ (std::memcmp (back.Pulses(), c.Pulses(), 32), 0);

    // No pulses: only the count is written.
    CBeatChart& none = Even (0, 0);
    XmlTree emptyTree ("BeatChart");
    auto& empty = *emptyTree.Root();
    test::WriteChecked (empty, [&] (XmlOut& out) { kBeatChartOps.WriteXml (none, out); });
    EXPECT_EQ (empty.getIntAttribute ("numPulses"), 0);
    EXPECT_EQ (empty.getNumChildElements(), 0);

    // A huge count is held to what a record can hold; missing children keep zeros.
    auto huge = XmlTree::FromText ("<BeatChart status='9' numPulses='100000'><Pulse slot='3' clock='9'/></BeatChart>");
    Scratch u;
    u.Chart().InitChart (1, kMaxItemSize);
    kBeatChartOps.ReadXml (u.Chart(), *huge);
    EXPECT_EQ (u.Chart().PulseCount(), CBeatChart::kMaxPulses);
    EXPECT_LE (u.Chart().size, kMaxItemSize);
    EXPECT_EQ (u.Chart().Pulses()[0].slot, 3);
    EXPECT_EQ (u.Chart().Pulses()[1].clock, 0);
}

TEST_F (BeatChartFixture, GuidesAreDrawnOnlyWhenShownOrEdited)
{
    CBeatChart& c = Even (4, 240); // eighth pulses in a bar of quarter beats
    test::RecordingArtist artist;
    kBeatChartOps.Draw (c, artist, ctx);
    EXPECT_TRUE (artist.topLevelCalls().empty());

    ctx.showBeatCharts = true;
    kBeatChartOps.Draw (c, artist, ctx);
    const auto lines = artist.calls ("DrawLine");
    ASSERT_EQ (lines.size(), 4u);
    EXPECT_NEAR (lines[0].colour.getFloatAlpha(), 0.25f, 0.01f); // clock 0: on the beat
    EXPECT_NEAR (lines[1].colour.getFloatAlpha(), 0.1f, 0.01f);  // clock 240
    EXPECT_NEAR (lines[2].colour.getFloatAlpha(), 0.25f, 0.01f); // clock 480

    artist.clear();
    ctx.showBeatCharts = false;
    ctx.beatChartEditing = true;
    ctx.beatClocks = 0; // no beat length: every pulse counts as a beat
    kBeatChartOps.Draw (c, artist, ctx);
    int fills = 0;
    for (const auto& call : artist.topLevelCalls())
        fills += call.op == "FillRectI" ? 1 : 0;
    EXPECT_EQ (fills, 1 + 4); // the strip and one square per pulse
}

namespace
{
juce::MemoryBlock Chunk (std::initializer_list<int16_t> values)
{
    juce::MemoryOutputStream out;
    out.write ("TEST", 4);
    out.writeIntBigEndian ((int) values.size() * 2);
    for (int16_t v : values)
        out.writeShortBigEndian (v);
    return out.getMemoryBlock();
}
} // namespace

TEST_F (BeatChartFixture, OlderFilesGiveBigEndianPulsesWithSpacesInTheNewUnit)
{
    const auto bytes = Chunk ({2, 0, 512, 120, 0, 512, 512, 240, 960});
    juce::MemoryInputStream in (bytes, false);
    CChunkReader reader (in);
    ASSERT_GT (reader.FindChunk ("TEST"), 0);
    CBeatChart& c = s.Chart();
    c.InitChart (1, kMaxItemSize);
    kBeatChartOps.ReadLegacyBody (c, reader);
    ASSERT_EQ (c.PulseCount(), 2);
    EXPECT_EQ (c.size, 22 + 16);
    EXPECT_EQ (c.Pulses()[0].space, 500);
    EXPECT_EQ (c.Pulses()[1].space, 1000);
    EXPECT_EQ (c.Pulses()[1].clock, 960);

    // A count beyond the chunk reads only the pulses that are there.
    const auto cut = Chunk ({30000, 0, 1024, 120, 0});
    juce::MemoryInputStream in2 (cut, false);
    CChunkReader reader2 (in2);
    ASSERT_GT (reader2.FindChunk ("TEST"), 0);
    kBeatChartOps.ReadLegacyBody (c, reader2);
    EXPECT_EQ (c.PulseCount(), 1);
    EXPECT_EQ (c.size, 30);
}
