#include "ModelTestSupport.h"

#include "items/Hairpin.h"
#include "items/RawNote.h"
#include "items/TieType.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CellEntry : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 3, 4, 4);
        Model().shownScore = &score;
    }
    CTrkBar& Cell (int b) { return *score.GetTrkBar (0, b); }
    std::vector<CBarItem*> Live (int b, int code)
    {
        std::vector<CBarItem*> out;
        CBarItem* c = nullptr;
        while (Cell (b).NextItemOfTypeAnyVoice (c, code))
            out.push_back (c);
        return out;
    }

    CScore score;
};

// A note of one head (or a rest) of a duration index.
struct TNote : TItem
{
    TNote (int code, int clock, int index, int dots = 0) : TItem (code, clock)
    {
        auto* n = static_cast<CRawNote*> (Bar());
        n->SetIndex (index);
        n->SetNumDots (dots);
        if (code == 144)
        {
            n->headCount = 1;
            n->Head (0) = TNoteHead{};
            n->Head (0).pitch = 67;
            n->Head (0).sPos = -1;
            n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
        }
    }
};

TEST_F (CellEntry, LengthsBecomeWrittenDurations)
{
    struct TCase
    {
        int length, index, dots;
    };
    for (const auto& c : {TCase{1440, 2, 1}, TCase{1680, 2, 2}, TCase{1200, 2, 0}, TCase{1920, 1, 0}, TCase{480, 3, 0},
                          TCase{10, 7, 0}, TCase{5000, 0, 0}})
    {
        int index = -1, dots = -1;
        CTrkBar::WrittenDuration (c.length, index, dots);
        EXPECT_EQ (index, c.index) << c.length;
        EXPECT_EQ (dots, c.dots) << c.length;
    }
}

TEST_F (CellEntry, AWholeNoteLateInAMeasureIsSplitAndTiedIntoTheNext)
{
    TNote before (128, 0, 2, 1); // a dotted half rest fills the measure up to 1440
    Cell (0).AddItem (*before.Bar());
    TNote whole (144, 1440, 1);
    ASSERT_TRUE (Cell (0).AddNoteSplitAtBarline (*whole.Bar()));
    auto first = Live (0, 144), second = Live (1, 144);
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    auto& a = static_cast<CRawNote&> (*first[0]);
    auto& b = static_cast<CRawNote&> (*second[0]);
    EXPECT_EQ (a.clock, 1440);
    EXPECT_EQ (a.GetIndex(), 3);
    EXPECT_EQ (a.GetNumDots(), 0);
    EXPECT_TRUE (a.Head (0).TieOut());
    EXPECT_EQ (b.clock, 0);
    EXPECT_EQ (b.GetIndex(), 2);
    EXPECT_EQ (b.GetNumDots(), 1);
    EXPECT_TRUE (b.Head (0).TieIn());
    auto ties = Live (0, 30);
    ASSERT_EQ (ties.size(), 1u);
    EXPECT_EQ (static_cast<CTieType&> (*ties[0]).endBar, 1);
    EXPECT_EQ (static_cast<CTieType&> (*ties[0]).endSlot, 0);
    // The tie leads from the note to the note of the next measure.
    EXPECT_NE (Cell (1).FindTieTo (b, 0), nullptr);
}

TEST_F (CellEntry, RestsMoveIntoTheirMeasureAndNothingPassesTheLastMeasure)
{
    // A half rest at clock 2400 of measure 0 belongs to measure 1 at 480.
    TNote quarter (144, 0, 3);
    Cell (1).AddItem (*quarter.Bar());
    TNote rest (128, 2400, 2);
    ASSERT_TRUE (Cell (0).AddNoteSplitAtBarline (*rest.Bar()));
    EXPECT_TRUE (Live (0, 128).empty());
    ASSERT_EQ (Live (1, 128).size(), 1u);
    EXPECT_EQ (Live (1, 128)[0]->clock, 480);
    // A whole note from the middle of the last measure has nowhere to go.
    TNote late (144, 960, 1);
    EXPECT_FALSE (Cell (2).AddNoteSplitAtBarline (*late.Bar()));
    TNote far (144, 30000, 1);
    EXPECT_FALSE (Cell (0).AddNoteSplitAtBarline (*far.Bar()));
}

TEST_F (CellEntry, NormalizingDropsHeadlessNotesAndCutsHairpinsAtTheEnd)
{
    TItem headless (144, 0);
    Cell (1).AddItem (*headless.Bar());
    TItem hairpin (19, 0);
    auto* h = static_cast<CHairpin*> (hairpin.Bar());
    h->endBar = 5;
    h->endSlot = 100;
    Cell (1).AddItem (*hairpin.Bar());
    Cell (1).NormalizeItems();
    EXPECT_TRUE (Live (1, 144).empty());
    auto pins = Live (1, 19);
    ASSERT_EQ (pins.size(), 1u);
    EXPECT_EQ (static_cast<CHairpin&> (*pins[0]).endBar, 1);
    EXPECT_EQ (static_cast<CHairpin&> (*pins[0]).endSlot, 1023);
}

TEST_F (CellEntry, RecordedNotesBecomeRawNotes)
{
    TRecordedNote event;
    event.clock = 480;
    event.length = 70000;
    event.pitch = 64;
    event.onVelocity = 90;
    event.voice = 2;
    ASSERT_TRUE (Cell (0).AddRawNoteFromEvent (event));
    auto raw = Live (0, 112);
    ASSERT_EQ (raw.size(), 1u);
    auto& n = static_cast<CRawNote&> (*raw[0]);
    EXPECT_EQ (n.clock, 480);
    EXPECT_EQ (n.GetVoice(), 2);
    EXPECT_TRUE (n.IsRecorded());
    EXPECT_EQ (n.GetIndex(), 3);
    ASSERT_EQ (n.GetHeadCount(), 1);
    EXPECT_EQ (n.Head (0).pitch, 64);
    EXPECT_EQ (n.Head (0).onVelocity, 90);
    EXPECT_EQ ((uint16_t) n.Head (0).clocks, 65535);
    EXPECT_EQ (n.size, n.Ops().ComputeSize (n));
}
} // namespace

// Gaps of a voice fill with rests up to the next even beat; an empty voice stays empty, and filling
// again from clock 0 replaces the rests instead of adding more.
TEST_F (CellEntry, GapsOfAVoiceFillWithRests)
{
    struct TCase
    {
        std::vector<std::pair<int, int>> notes; // clock, duration index
        std::vector<int> restClocks;
    };
    const TCase cases[] = {
        {{}, {}},
        {{{0, 3}}, {480, 960}},  // a quarter to the half bar, then a half
        {{{960, 3}}, {0, 1440}}, // a half on the first beat
        {{{0, 2}, {1440, 3}}, {960}},
        {{{0, 1}}, {}},
    };
    for (const auto& c : cases)
    {
        CScore s;
        s.BuildEmpty (1, 1, 4, 4);
        Model().shownScore = &s;
        auto& cell = *s.GetTrkBar (0, 0);
        for (auto [clock, index] : c.notes)
        {
            TNote n (144, clock, index);
            n.Bar()->slot = (int16_t) (clock * 1024 / 1920); // items sort by slot
            cell.AddItem (*n.Bar());
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            ASSERT_TRUE (cell.FillWithRests ({0, 0}, 0, false, true));
            std::vector<int> clocks;
            CBarItem* r = nullptr;
            while (cell.NextItemOfTypeAnyVoice (r, 128))
                clocks.push_back (r->clock);
            EXPECT_EQ (clocks, c.restClocks) << "notes " << c.notes.size() << ", pass " << pass;
        }
        EXPECT_TRUE (s.CheckConsistency().wasOk());
    }
    Model().shownScore = &score;
}
