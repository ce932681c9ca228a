#include "ModelTestSupport.h"

#include "items/BeatChart.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class BarMapping : public ModelTest
{
protected:
    // A measure of top/beat with an even chart of `pulses` pulses.
    CBar& Measure (int top, int beatClocks, int pulses)
    {
        bar.Init (nullptr);
        bar.meter.topNum = (uint8_t) top;
        bar.meter.beatClocks = (int16_t) beatClocks;
        bar.meter.barClocks = (int16_t) (top * beatClocks);
        bar.actualLength = bar.meter.barClocks;
        bar.ResetBeatChart (pulses, true);
        return bar;
    }
    CBar bar;
};
} // namespace

TEST_F (BarMapping, ClocksAndSlotsThroughTheBeatChart)
{
    struct Case
    {
        int top, beat, pulses;
        int clock;
        bool snap;
        int slot;
    };
    // 4/4: pulses at 0, 256, 512, 768; 3/4: 0, 341, 682; 6/8 counted in two: 0, 512.
    for (auto c : { Case { 4, 480, 4, 720, false, 384 }, Case { 4, 480, 4, 1800, false, 960 },
                    Case { 4, 480, 4, 470, true, 256 }, Case { 4, 480, 4, -1, false, 0 },
                    Case { 4, 480, 1, 240, true, 0 }, Case { 4, 480, 1, 241, true, 256 },
                    Case { 3, 480, 3, 480, false, 341 }, Case { 3, 480, 3, 1200, false, 853 },
                    Case { 6, 240, 2, 720, false, 512 }, Case { 6, 240, 2, 360, false, 256 } })
        EXPECT_EQ (Measure (c.top, c.beat, c.pulses).ClockToSlot (c.clock, c.snap), c.slot)
            << c.top << "/" << c.beat << " clock " << c.clock;

    struct Back
    {
        int top, beat, pulses, slot, clock;
    };
    for (auto c : { Back { 4, 480, 4, 300, 480 }, Back { 4, 480, 4, 400, 960 }, Back { 4, 480, 4, 0, 0 },
                    Back { 3, 480, 3, 900, 960 }, Back { 6, 240, 2, 1000, 960 } })
        EXPECT_EQ (Measure (c.top, c.beat, c.pulses).SlotToClock (c.slot), c.clock) << "slot " << c.slot;
}

TEST_F (BarMapping, APickupMapsThroughTheLongerLength)
{
    auto& m = Measure (4, 480, 4);
    m.SetFlag (CBar::kPickup, true);
    m.actualLength = 480;
    EXPECT_EQ (m.ClockToSlotLinear (480), 256);
    m.actualLength = 2400; // content longer than the meter
    EXPECT_EQ (m.ClockToSlotLinear (1200), 512);
}

TEST_F (BarMapping, ZeroLengthsAndDamagedChartsNeverDivideByZeroOrReadPastTheRecord)
{
    auto& m = Measure (4, 480, 4);
    m.meter.barClocks = 0;
    m.meter.topNum = 0;
    m.actualLength = 0;
    EXPECT_GE (m.ClockToSlot (100, false), 0);
    m.ClockToSlot (100, true);
    m.SlotToClock (500);
    EXPECT_EQ (m.ClockToSlotLinear (0), 0);
    // A count far beyond the record's room is read as the room.
    auto* chart = static_cast<CBeatChart*> (m.GetBeatChart());
    ASSERT_NE (chart, nullptr);
    chart->numPulses = 30000;
    m.meter.barClocks = 1920;
    m.actualLength = 1920;
    EXPECT_EQ (m.ClockToSlot (720, false), 384);
    EXPECT_EQ (m.SlotToClock (1000), 1440);
}

TEST_F (BarMapping, SlotsAndXAcrossTheSlotArea)
{
    auto& m = Measure (4, 480, 4);
    const CBar::TSlotArea area { 1000, 2024 + 100, 100 };
    EXPECT_EQ (m.SlotToX (0, area), 1100);
    EXPECT_EQ (m.SlotToX (512, area), 1612);
    for (int x : { -5000, 0, 1100, 1612, 2124, 90000 })
    {
        const int slot = m.XToSlot (x, area);
        EXPECT_GE (slot, 0);
        EXPECT_LE (slot, 1023);
    }
    EXPECT_EQ (m.XToSlot (1612, area), 512);
    EXPECT_EQ (m.XToSlot (m.SlotToX (700, area), area), 700);

    // A measure narrower than its header: every x is slot 0, every slot the header's edge.
    const CBar::TSlotArea narrow { 1000, 1000, 100 };
    EXPECT_EQ (m.XToSlot (1500, narrow), 0);
    EXPECT_EQ (m.SlotToX (800, narrow), 1000);
    // Stepping where nothing moves ends at the measure's edges.
    EXPECT_EQ (m.StepSlot (500, -3, narrow), 0);
    EXPECT_EQ (m.StepSlot (500, 3, narrow), 1023);
    // A wide area: one slot is less than one unit, so a step goes on until x changes.
    const CBar::TSlotArea small { 0, 200, 0 };
    const int next = m.StepSlot (100, 1, small);
    EXPECT_NE (m.SlotToX (next, small), m.SlotToX (100, small));
    EXPECT_EQ (m.SlotToX (next - 1, small), m.SlotToX (100, small));
}

// A chart whose first pulse stands after the room before the first note (a long syllable
// under it): the first pulse is drawn at the end of that room and the measure's last slot
// at the area's right edge, so the pulses keep the shares of the width the spacing gave.
TEST_F (BarMapping, SlotsAfterTheFirstPulseShareTheAreaAfterItsRoom)
{
    auto& m = Measure (4, 480, 2);
    auto* chart = static_cast<CBeatChart*> (m.GetBeatChart());
    ASSERT_NE (chart, nullptr);
    chart->Pulses()[0].slot = 256;
    chart->Pulses()[1].slot = 640;
    const CBar::TSlotArea area { 1000, 2024, 256 };
    EXPECT_EQ (m.SlotToX (256, area), 1256);
    EXPECT_EQ (m.SlotToX (640, area), 1640);
    EXPECT_EQ (m.SlotToX (1024, area), 2024);
    EXPECT_NEAR (m.SlotToX (0, area), 1000, 1);
    for (const int slot : { 256, 300, 640, 1000 })
        EXPECT_EQ (m.XToSlot (m.SlotToX (slot, area), area), slot);
    // Left of the area the raw slot runs below 0, as the cell's clock lookup needs.
    EXPECT_LT (m.XToRawSlot (900, area), 0);
}
