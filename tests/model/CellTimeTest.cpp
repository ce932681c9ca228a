#include "ModelTestSupport.h"

#include "items/GuitarFrame.h"
#include "items/Note.h"
#include "items/Ottava.h"
#include "items/Slur.h"
#include "items/TieType.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "files/ScoreMedia.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Three 4/4 measures of one track; each measure is its own system when asked.
class CellTime : public ModelTest
{
protected:
    void Build (int barsPerLine)
    {
        score.BuildEmpty (1, 3, barsPerLine);
        score.MakeCurrent();
        score.GetCurrentPos().allVoices = true;
    }
    void SetUp() override
    {
        ModelTest::SetUp();
        Build (3);
    }
    CTrkBar& Cell (int b) { return *score.GetTrkBar (0, b); }
    struct TNote
    {
        int bar, slot, clock, index = 3;
        int sPos = 0;
        bool tieIn = false, tieOut = false;
        int sounding = 0;          // head length; 0 keeps the written duration's
        std::vector<int> offsets{}; // one head per entry: its time offset
        int pitch = 60;
        bool stemUp = false;
        int code = 144;
    };
    CBarItem* Add (TNote d)
    {
        TItem item (d.code, d.clock);
        auto& n = static_cast<CRawNote&> (*item.Bar());
        n.SetIndex (d.index);
        if (d.offsets.empty())
            d.offsets.push_back (0);
        n.headCount = (uint8_t) d.offsets.size();
        for (int i = 0; i < n.headCount; ++i)
        {
            auto& h = n.Head (i);
            h.sPos = (int8_t) d.sPos;
            h.pitch = (uint8_t) (d.pitch + i * 4);
            h.SetTieIn (d.tieIn);
            h.SetTieOut (d.tieOut);
            h.offsetTime = (int16_t) d.offsets[(size_t) i];
            h.clocks = (int16_t) (d.sounding != 0 ? d.sounding : (int) n.GetDuration());
        }
        n.SetStemUp (d.stemUp);
        n.SetSize (n.ComputeSize());
        n.slot = (int16_t) d.slot;
        return Cell (d.bar).AddItem (n);
    }
    CBarItem* AddRest (int b, int slot, int clock)
    {
        TItem item (128, clock);
        static_cast<CRawHead*> (item.Bar())->SetIndex (3);
        item.Bar()->slot = (int16_t) slot;
        return Cell (b).AddItem (*item.Bar());
    }
    void AddTie (int b, int slot, int endBar, int endSlot)
    {
        TItem item (30, 0);
        auto& t = static_cast<CTieType&> (*item.Bar());
        t.slot = (int16_t) slot;
        t.startSPos = t.endSPos = 0;
        t.SetPitch (60);
        t.SetEndPos (endBar, endSlot);
        Cell (b).AddItem (t);
    }
    CBarItem* At (int b, int slot, int code = 144)
    {
        for (auto* i = Cell (b).Items().FirstLive(); i != nullptr; i = Cell (b).Items().NextLive (i))
            if (i->type == code && i->slot == slot)
                return i;
        return nullptr;
    }
    COttava* AddOttava (int b, int type, int span, int endSlot, int vOffset)
    {
        TItem item (25, 0);
        auto& o = static_cast<COttava&> (*item.Bar());
        o.SetOttavaType (type);
        o.SetBarSpan (span);
        o.SetEndSlot (endSlot);
        o.vOffset = (int16_t) vOffset;
        Cell (b).AddItem (o);
        return static_cast<COttava*> (At (b, 0, 25));
    }
    // Gives every measure a width of 1280 page units side by side (100 drawing units at
    // zoom 100) and no header.
    void Lay()
    {
        for (int b = 0; b < 3; ++b)
        {
            auto& bar = score.GetBars()[b];
            bar.xPos = 1280 * (b - score.GetLines()[bar.line->GetIndex()].firstBar);
            bar.width = 1280;
            bar.headerWidth = 0;
            bar.rightSpace = 0;
            bar.firstSlotSpace = 0;
        }
    }
    CScore score;
};
} // namespace

TEST_F (CellTime, TiedLengthsFollowTheChainAcrossTheBarline)
{
    // Three tied quarters from clock 1440 of the first measure, heads sounding 400.
    Add ({ .bar = 0, .slot = 768, .clock = 1440, .tieOut = true, .sounding = 400 });
    Add ({ .bar = 1, .slot = 0, .clock = 0, .tieIn = true, .tieOut = true, .sounding = 400 });
    // A head of another pitch does not continue the chain.
    Add ({ .bar = 1, .slot = 128, .clock = 240, .index = 4, .tieIn = true, .pitch = 62 });
    Add ({ .bar = 1, .slot = 256, .clock = 480, .tieIn = true, .sounding = 400 });
    AddTie (0, 768, 1, 0);
    AddTie (1, 0, 0, 256);
    auto& first = *At (0, 768);
    EXPECT_EQ (Cell (0).GetTiedLength (first, 0, true), 1440);         // 1920 + 480 + 480 - 1440
    EXPECT_EQ (Cell (0).GetTiedLength (first, 0, false), 1920 + 880 - 1440);
    EXPECT_EQ (Cell (1).GetTiedLength (*At (1, 256), 0, true), 480); // the chain's end
    EXPECT_EQ (Cell (0).GetTiedLength (first, 3, true), 480);        // no such head

    CTrkBar::TBarClock start, end;
    EXPECT_EQ (Cell (1).GetTiedChainSpan (*At (1, 0), 0, start, end), 960 + 1920 - 1440);
    EXPECT_EQ (start.bar, 0);
    EXPECT_EQ (start.clock, 1440);
    EXPECT_EQ (end.bar, 1);
    EXPECT_EQ (end.clock, 960);
}

TEST_F (CellTime, LastNoteEndAndTimeToTheNextAttack)
{
    auto* half = Add ({ .bar = 0, .slot = 0, .clock = 0, .index = 2 });
    Add ({ .bar = 0, .slot = 512, .clock = 960, .offsets = { 10 } });
    // A chord whose heads start 5 and 30 clocks late; its second head slides in.
    auto* chord = Add ({ .bar = 0, .slot = 768, .clock = 1440, .sounding = 300, .offsets = { 5, 30 } });
    static_cast<CRawNote*> (chord)->Head (1).SetSlideIn (true);
    static_cast<CRawNote*> (chord)->Head (1).clocks = 350;
    half = At (0, 0);
    EXPECT_EQ (Cell (0).GetLastNoteEnd (*half, 0, false), 1440 + 350);
    EXPECT_EQ (Cell (0).GetLastNoteEnd (*half, 0, true), 1920);
    EXPECT_EQ (Cell (0).GetTimeToNextNote (*half, 0), 970);
    // From the note at 960 (attack 970): the chord's heads attack at 1445 and 1470.
    EXPECT_EQ (Cell (0).GetTimeToNextNote (*At (0, 512), 0), 1445 - 970);

    // The last note of its cell: the next cell holding notes is the last one; a rest
    // before any attack ends the time.
    Add ({ .bar = 2, .slot = 256, .clock = 480 });
    EXPECT_EQ (Cell (0).GetLastNoteEnd (*At (0, 768), 0, true), 3840 + 960 - 1440);
    AddRest (1, 512, 960);
    EXPECT_EQ (Cell (0).GetTimeToNextNote (*At (0, 768), 1), 1920 + 960 - 1470);
    EXPECT_EQ (Cell (2).GetTimeToNextNote (*At (2, 256), 0), 480); // the track ends first
}

TEST_F (CellTime, HeadsWithin15ClocksOfTheAttackDoNotCount)
{
    Add ({ .bar = 0, .slot = 0, .clock = 0 });
    Add ({ .bar = 0, .slot = 10, .clock = 15, .code = 112 }); // a raw note 15 clocks later
    Add ({ .bar = 0, .slot = 20, .clock = 16, .offsets = { 0, -1 } });
    EXPECT_EQ (Cell (0).GetTimeToNextNote (*At (0, 0), 0), 16);
}

TEST_F (CellTime, OttavaCoveringAMeasure)
{
    AddOttava (0, 1, 1, 512, 0); // an octave down over two measures
    TItem other (144, 0, 1);
    struct Case
    {
        int bar, voice, shift;
    };
    for (auto c : { Case { 0, 0, -12 }, Case { 1, 0, -12 }, Case { 2, 0, 0 }, Case { 1, 1, 0 } })
    {
        TItem item (144, 0, c.voice);
        EXPECT_EQ (Cell (c.bar).GetOttavaAt (*item.Bar()), c.shift) << c.bar << "/" << c.voice;
    }
}

TEST_F (CellTime, SpannerOffsetsClearTheNotesOnEachSystem)
{
    Build (1); // one measure per system
    // Stem-down quarters: the edge above is one staff position above the head.
    Add ({ .bar = 0, .slot = 0, .clock = 0, .sPos = 9 });   // edge 500
    Add ({ .bar = 1, .slot = 0, .clock = 0, .sPos = 3 });   // edge 200
    Add ({ .bar = 1, .slot = 800, .clock = 1440, .sPos = 20 }); // after the end slot
    auto* up = AddOttava (0, 0, 1, 512, 0);
    Cell (0).FitSpannerOffsets (*up);
    up = static_cast<COttava*> (At (0, 0, 25));
    EXPECT_EQ (up->GetSegmentVOffset (0), -550);
    EXPECT_EQ (up->GetSegmentVOffset (1), -250);
    // An offset that clears the notes already stays.
    up->SetSegmentVOffset (0, -700);
    Cell (0).FitSpannerOffsets (*up);
    EXPECT_EQ (up->GetSegmentVOffset (0), -700);

    // Below: the lowest edge less a space.
    Add ({ .bar = 2, .slot = 0, .clock = 0, .sPos = -9, .stemUp = true }); // edge -500
    auto* down = AddOttava (2, 1, 0, 1023, 0);
    Cell (2).FitSpannerOffsets (*down);
    EXPECT_EQ (static_cast<COttava*> (At (2, 0, 25))->GetSegmentVOffset (0), 600);
}

TEST_F (CellTime, ClocksOfSlotsAndXInATrack)
{
    Lay();
    Add ({ .bar = 0, .slot = 0, .clock = 0 });
    Add ({ .bar = 0, .slot = 256, .clock = 480, .index = 2 });
    for (int slot : { 0, 512 })
    {
        TItem frame (40, slot * 1920 / 1024);
        frame.Bar()->slot = (int16_t) slot;
        Cell (2).AddItem (*frame.Bar());
    }
    struct Case
    {
        int bar, slot, clock;
    };
    for (auto c : { Case { 0, 0, 0 }, Case { 0, 200, 480 }, Case { 0, 300, 1440 }, Case { 1, 512, 960 },
                    Case { 2, 512, 480 }, Case { 2, 600, 960 } })
        EXPECT_EQ (score.GetBars()[c.bar].FindClockAtSlot (0, { 0, 0 }, c.slot), c.clock) << c.bar << " slot " << c.slot;

    auto& bar = score.GetBars()[0];
    EXPECT_EQ (bar.GetScaledWidth(), 100);
    const int left = GetBarLeftX (bar);
    // Linear: slot (clock 1024 + 959) / 1920, then x = (slot 100 + 511) / 1024.
    EXPECT_EQ (bar.ClockToXLinear (960) - left, 50);
    EXPECT_EQ (bar.ClockToXLinear (100) - left, 5);
    EXPECT_EQ (GetBarCenterX (bar), left + 50);
    const auto* staff = Cell (0).GetStaff();
    const int space = staff->GetSpaceSize (TStaffFrame (*bar.GetLine()), 0);
    EXPECT_EQ (bar.SlotToXWithOffset (256, 150, staff), BarSlotToX (bar, 256, staff) + (150 * space + 49) / 100);
    EXPECT_EQ (bar.SlotToXWithOffset (256, 0, staff), BarSlotToX (bar, 256, staff));

    // x to clock: between the notes at 0 and 480 (slots 0 and 256) the clock is
    // interpolated on the chart's slots; exactly on a note its clock.
    const auto area = GetBarSlotArea (bar);
    const int x128 = bar.SlotToX (128, area);
    const int g = bar.XToSlot (x128, area);
    ASSERT_GT (g, 0);
    const int s480 = bar.ClockToSlot (480, false);
    ASSERT_LT (g, s480);
    EXPECT_EQ (Cell (0).XToClock (x128), (g * 480 + s480 / 2 - 1) / s480);
    EXPECT_EQ (Cell (0).XToClock (bar.SlotToX (256, area)), 480);
    EXPECT_EQ (Cell (0).XToClock (area.left - 20), 0); // left of the first measure

    const auto area1 = GetBarSlotArea (score.GetBars()[1]);
    Add ({ .bar = 1, .slot = 512, .clock = 960 });
    EXPECT_LT (Cell (1).XToClock (area1.left - 20), 0); // x lies in the measure before
    EXPECT_EQ (Cell (1).XToClock (score.GetBars()[1].SlotToX (512, area1)), 960);
}

TEST_F (CellTime, ReadingAnOldFileTakesTheAutomaticEndAdjustmentsOutOfSlurs)
{
    struct Case
    {
        int version, startH;
    };
    // Stem-up notes under a slur above: the start loses slurStemXOffset, and 100 more for
    // files before 1280; files from 1296 on and files without a version keep theirs.
    for (auto c : { Case { 1200, -130 }, Case { 1290, -30 }, Case { 1296, 0 }, Case { 0, 0 } })
    {
        Build (3);
        auto engraver = score.GetEngraver();
        engraver.slurStemXOffset = 30;
        score.SetEngraver (engraver);
        Add ({ .bar = 0, .slot = 0, .clock = 0, .stemUp = true });
        Add ({ .bar = 0, .slot = 512, .clock = 960, .stemUp = true });
        TItem item (27, 0);
        auto& slur = static_cast<CSlur&> (*item.Bar());
        slur.SetAbove (true);
        slur.SetEndPos (0, 512);
        Cell (0).AddItem (slur);
        CScoreMediaXml::RunReadPasses (score, c.version);
        auto* read = static_cast<CSlur*> (At (0, 0, 27));
        ASSERT_NE (read, nullptr);
        EXPECT_EQ (read->startHOffset, c.startH) << "version " << c.version;
    }
}
