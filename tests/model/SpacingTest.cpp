/*
 * Checks the conversions between clocks and slots in a measure, and the widths around them.
 * CalcSpacing() goes from time to place: it gathers the clocks of the items into a beat chart and
 * gives the items their slots from it. RecalcClocks() goes the other way, from the order of the
 * slots and the durations to clocks, while SlotToClock() and GetSpanClocks() give the time of a
 * place. The tests set clocks or slots by hand to suit the direction.
 */
#include "ModelTestSupport.h"

#include "items/BeatChart.h"
#include "items/RawHead.h"
#include "items/TieType.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Spacing : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (2, 3);
        score.MakeCurrent();
    }
    CTrkBar& Cell (int t = 0, int b = 0) { return *score.GetTrkBar (t, b); }
    // A note or rest of a duration index (2 half, 3 quarter).
    CBarItem* Add (int code, int clock, int durationIndex, int voice = 0, int t = 0, int b = 0)
    {
        TItem item (code, clock, voice);
        static_cast<CRawHead*> (item.Bar())->SetIndex (durationIndex);
        return Cell (t, b).AddItem (*item.Bar());
    }
    std::vector<int> PulseClocks (CBar& bar)
    {
        std::vector<int> out;
        auto* chart = static_cast<CBeatChart*> (bar.GetBeatChart());
        for (int i = 0; chart != nullptr && i < chart->PulseCount(); ++i)
            out.push_back (chart->Pulses()[i].clock);
        return out;
    }
    int Quarter() const { return GetNoteSpacingValue (score.GetNoteSpacingTable(), 3, false, false); }
    CScore score;
};
} // namespace

TEST_F (Spacing, AnEmptyMeasureGetsOneQuarterColumnPerBeat)
{
    auto& bar = score.GetBars()[0];
    ASSERT_TRUE (bar.CalcSpacing (true));
    EXPECT_EQ (PulseClocks (bar), (std::vector<int> { 0, 480, 960, 1440 }));
    EXPECT_EQ (bar.firstSlotSpace, 0);
    // Four quarter columns, less the room the barline side gives.
    EXPECT_EQ (bar.bcWidth, 4 * Quarter() - score.GetEngraver().endOfBarSpace);
}

TEST_F (Spacing, ColumnsComeFromTheClocksOfAllTracks)
{
    Add (144, 0, 2);
    Add (128, 960, 2);
    Add (144, 480, 3, 0, 1); // a quarter in the other track
    auto& bar = score.GetBars()[0];
    ASSERT_TRUE (bar.CalcSpacing (true));
    // The half note and half rest at 0 and 960 and the other track's quarter at 480 make three
    // columns; 1440 gets none, as no item starts there.
    EXPECT_EQ (PulseClocks (bar), (std::vector<int> { 0, 480, 960 }));
    // The slots of the notes follow the new chart.
    auto* chart = static_cast<CBeatChart*> (bar.GetBeatChart());
    EXPECT_EQ (Cell (1).Items().FirstLive()->type == 144 ? 0 : 1, 0);
    CBarItem* c = nullptr;
    ASSERT_TRUE (Cell (1).NextNote (c, { 0, 0 }));
    EXPECT_EQ (c->slot, chart->Pulses()[1].slot);
    EXPECT_GT (chart->Pulses()[1].slot, 0);
}

TEST_F (Spacing, ActualLengthOfShortAndPickupMeasures)
{
    auto& bar = score.GetBars()[1];
    bar.meter.topNum = 3;
    bar.meter.barClocks = 1440;
    bar.meter.numPulses = 3;
    bar.actualLength = 1440;
    Add (144, 0, 2, 0, 0, 1); // a half note: the voice ends at 960
    // A plain measure keeps its length of 1440 though the voice ends at 960; with the pickup flag
    // the end of the voice decides.
    EXPECT_EQ (bar.CalcActualLength(), 1440);
    bar.SetFlag (CBar::kPickup, true);
    EXPECT_EQ (bar.CalcActualLength(), 960);
    // Spacing a pickup fills in its beats.
    ASSERT_TRUE (bar.CalcSpacing (true));
    EXPECT_EQ (PulseClocks (bar), (std::vector<int> { 0, 480, 960 }));
}

TEST_F (Spacing, HeaderRoomOfAMeterChange)
{
    auto& bar = score.GetBars()[1];
    bar.SetFlag (CBar::kShowMeter, true);
    bar.keySigSize = 0;
    bar.CalcHeaderSpace();
    const auto& e = score.GetEngraver();
    EXPECT_EQ (bar.meterWidth, bar.GetMeterWidth() + e.meterToOther);
    EXPECT_EQ (bar.signatureGap, e.barToOther);
    EXPECT_EQ (bar.headerWidth, bar.meterWidth + e.barToOther);
    // Without a meter or a key only the gap after the barline is left of the header. The right
    // type acts on the other end, where rightSpace grows by 200.
    bar.SetFlag (CBar::kShowMeter, false);
    bar.SetRightType (3);
    bar.CalcHeaderSpace();
    EXPECT_EQ (bar.headerWidth, e.barToOther);
    EXPECT_EQ (bar.rightSpace, e.endOfBarSpace + 200);
}

TEST_F (Spacing, SlotsOfRestsClefsAndJoinedItems)
{
    Add (128, 0, 0, 2); // a whole rest alone in voice 2
    TItem clef (18, 1920);
    Cell().AddItem (*clef.Bar());
    Add (144, 0, 2, 0);
    Add (144, 960, 2, 0);
    TItem slur (27, 0);
    auto* s = static_cast<CTieType*> (slur.Bar());
    s->slot = 0;
    s->SetEndPos (0, 300); // the second note's slot before spacing
    Cell().AddItem (*slur.Bar());
    // The note has to stand at slot 300 before spacing, since the slur's end refers to it only by
    // that slot. Spacing then has to carry the two along together.
    for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
        if (i->type == 144 && i->clock == 960)
            i->slot = 300;
    ASSERT_TRUE (score.GetBars()[0].CalcSpacing (true));
    int noteSlot = -1;
    for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
    {
        // The whole rest alone in its voice goes to the middle, 512 of 1024, and the clef at the
        // closing clock 1920 to slot 1023.
        if (i->type == 128)
            EXPECT_EQ (i->slot, 512);
        if (i->type == 18)
            EXPECT_EQ (i->slot, 1023);
        if (i->type == 144 && i->clock == 960)
            noteSlot = i->slot;
    }
    auto* stored = static_cast<CTieType*> (Cell().FindItemAt ({ 0, 0 }, 0, 27, -1));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->endSlot, noteSlot);
    // Had spacing left the note at 300, the equal slots above would prove nothing.
    EXPECT_NE (noteSlot, 300);
}

TEST_F (Spacing, ALockedMeasureKeepsItsChart)
{
    auto& bar = score.GetBars()[0];
    Add (144, 0, 2);
    bar.SetFlag (CBar::kLocked, true);
    ASSERT_TRUE (bar.CalcSpacing (true));
    // The lock leaves the four beat columns of the empty measure in place, although the only item
    // is a half note at 0. CalcSpacing() still returns true.
    EXPECT_EQ (PulseClocks (bar), (std::vector<int> { 0, 480, 960, 1440 }));
}

TEST_F (Spacing, ClocksFollowTheDurationsOfEachVoice)
{
    auto* a = Add (144, 0, 3); // quarter
    a->slot = 0;
    auto* b = Add (128, 700, 2); // half rest at a wrong clock
    b->slot = 400;
    Add (144, 100, 3, 1)->slot = 0; // voice 1: one quarter
    TItem dynamic (20, 0);
    dynamic.Bar()->slot = 200; // halfway between the two items of voice 0
    Cell().AddItem (*dynamic.Bar());
    int track = -1, key = -1;
    const int result = Cell().RecalcClocks (&track, &key);
    // Voice 0 holds a quarter and a half, 480 + 960 = 1440, so it is 480 short of the measure. The
    // shortage comes back as a negative number, and track and key tell where it was found.
    EXPECT_EQ (result, 1440 - 1920);
    EXPECT_EQ (track, 0);
    EXPECT_EQ (key, 0);
    std::vector<std::pair<int, int>> clocks; // (type, clock) of voice 0
    for (auto* i = Cell().Items().FirstLive(); i != nullptr; i = Cell().Items().NextLive (i))
        if (i->GetVoice() == 0)
            clocks.push_back ({ i->type, i->clock });
    // The rest moves from 700 to 480, where the quarter ends. The dynamic's slot 200 is half of
    // the way to 400, so it gets half of the 480 clocks, 240.
    EXPECT_EQ (clocks, (std::vector<std::pair<int, int>> { { 144, 0 }, { 20, 240 }, { 128, 480 } }));

    // A full voice reports nothing.
    Cell().MarkAllDeleted();
    Cell().Compact();
    Add (128, 300, 0); // a whole rest
    EXPECT_EQ (Cell().RecalcClocks(), 0);
    EXPECT_EQ (Cell().Items().FirstLive()->clock, 0);
}

TEST_F (Spacing, TimeOfASlotAndOfASpanner)
{
    Add (144, 0, 3)->slot = 0;
    Add (144, 480, 2)->slot = 300;
    EXPECT_EQ (Cell().SlotToClock ({ 0, 0 }, 0), 0);
    // Slot 200 lies past the quarter's start, so the time is that note's end, 480. Slot 900 gives
    // the end of the half note, 480 + 960 = 1440.
    EXPECT_EQ (Cell().SlotToClock ({ 0, 0 }, 200), 480);
    EXPECT_EQ (Cell().SlotToClock ({ 0, 0 }, 900), 1440);
    EXPECT_EQ (Cell().SlotToClock ({ 0, 3 }, 600), 960); // an empty voice: on a beat
    TItem slur (27, 0);
    auto* s = static_cast<CTieType*> (slur.Bar());
    s->slot = 10; // after the first note: the span starts where that note ends
    s->SetEndPos (1, 512);
    int start = -1, end = -1;
    Cell().GetSpanClocks (*slur.Bar(), start, end);
    EXPECT_EQ (start, 480);
    // Clocks count from the start of the slur's first measure: 1920 for that measure, plus 512 *
    // 1920 / 1024 = 960 within the next.
    EXPECT_EQ (end, 1920 + 960); // nothing in the next measure: its slot on the length
}
