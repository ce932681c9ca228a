// Edit Playback Time over the selection: offsets of notes' heads and of other items, the
// Play check, a guitar frame's hold, roll and velocity, and the dialog opening on the one
// selected item's values.

#include "EditFixture.h"

#include "edit/OffsetTimeTask.h"
#include "edit/UndoList.h"
#include "items/GuitarFrame.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class OffsetTimeTaskTest : public EditTest
{
protected:
    // Answers the task's dialog with the given function and runs the task. True means exactly one
    // step was added; a task that refuses to start gives false without reaching the undo list.
    bool Run (std::function<void (TOffsetOptions&)> answer)
    {
        OffsetHooks().runDialog = [&] (TOffsetOptions& o)
        {
            // Copied before the answer changes anything, so shown holds the values the dialog
            // opened on.
            shown = o;
            answer (o);
            return true;
        };
        auto task = std::make_unique<COffsetTimeTask>();
        if (! task->Start (&score, "Edit Playback Time", cmd::SetPlaybackTime, 0))
            return false;
        // Compared as a difference, so tests may call this with earlier steps still in the list.
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    CGuitarFrame& AddFrame (int velocity)
    {
        TRecord r (ItemType::kGuitarFrame, 480);
        static_cast<CGuitarFrame*> (r.Bar())->velocity = (uint8_t) velocity;
        // The reference is to the item AddItem returned, not to the local record, which ends with
        // this call.
        return *static_cast<CGuitarFrame*> (score.GetTrkBar (1, 1)->AddItem (*r));
    }
    CRawNote& NoteAt (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
    TOffsetOptions shown;
};

TEST_F (OffsetTimeTaskTest, OffsetAndPlayGoToEverySelectedItemAndUndoTakesThemBack)
{
    const auto before = ScoreXml (score);
    Select (0, 0, 1, 1, ItemType::kNote);
    ASSERT_TRUE (Run ([] (TOffsetOptions& o) {
        o.offsetOn = true;
        o.offset = -12;
        o.play = false;
    }));
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < 2; ++b)
        {
            EXPECT_EQ (NoteAt (t, b).Head (0).offsetTime, -12);
            EXPECT_TRUE (NoteAt (t, b).IsMuted());
        }
    EXPECT_EQ (NoteAt (0, 2).Head (0).offsetTime, 0) << "outside the selection";
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Edit Playback Time");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (OffsetTimeTaskTest, AFrameTakesHoldRollAndVelocityOnlyWhereTheirChecksAreSet)
{
    struct Case
    {
        bool hold, roll, velocity;
    };
    for (const auto c : {Case {true, false, false}, Case {false, true, false}, Case {false, false, true}, Case {true, true, true}})
    {
        auto& frame = AddFrame (50);
        // Differs from the 240 offered below, so an ignored hold can be told from an applied one;
        // the velocities 50 and 110 work the same way.
        frame.duration = 960;
        Select (1, 1, 1, 1, ItemType::kGuitarFrame);
        ASSERT_TRUE (Run ([&] (TOffsetOptions& o) {
            o.holdOn = c.hold;
            o.hold = 240;
            o.rollOn = c.roll;
            o.rollFrom = -20;
            o.rollTo = 30;
            o.velocityOn = c.velocity;
            o.velocity = 110;
        }));
        // Looked up again, so the checks read what the cell holds after the task. With just the
        // hold check set, this gives 240, a roll of 0 to 0 and velocity 50.
        const auto& f = *static_cast<CGuitarFrame*> (Items (score, 1, 1, ItemType::kGuitarFrame)[0]);
        EXPECT_EQ (f.duration, c.hold ? 240 : 960);
        EXPECT_EQ (f.rollStartClock, c.roll ? -20 : 0);
        EXPECT_EQ (f.rollEndClock, c.roll ? 30 : 0);
        EXPECT_EQ (f.velocity, c.velocity ? 110 : 50);
        CUndoList (score).Undo();
        score.ClearUndoList();
        // The next pass adds another frame and reads the first one found, so this pass's frame
        // must go.
        Items (score, 1, 1, ItemType::kGuitarFrame)[0]->MarkDeleted();
        score.GetSelection().DeselectAll();
    }
}

TEST_F (OffsetTimeTaskTest, TheDialogOpensOnTheOneSelectedItemElseOnTheLastRun)
{
    auto& frame = AddFrame (0);
    frame.duration = 700;
    frame.rollStartClock = 5;
    frame.SetPlayOffset (9);
    Select (1, 1, 1, 1, ItemType::kGuitarFrame);
    ASSERT_TRUE (Run ([] (TOffsetOptions& o) { o.offset = 3; }));
    EXPECT_EQ (shown.hold, 700);
    EXPECT_EQ (shown.rollFrom, 5);
    EXPECT_EQ (shown.offset, 9);
    EXPECT_EQ (shown.velocity, 80) << "a frame without a velocity shows 80";
    EXPECT_TRUE (shown.play);
    score.GetSelection().DeselectAll();

    // Two items: the values of the previous run.
    Select (0, 0, 0, 1, ItemType::kNote);
    // The empty answer changes no option. The offset 3 was typed in the run before, and the hold
    // 700 was that run's opening value, which its answer left alone.
    ASSERT_TRUE (Run ([] (TOffsetOptions&) {}));
    EXPECT_EQ (shown.offset, 3);
    EXPECT_EQ (shown.hold, 700);
}

TEST (OffsetHold, QuartersAndClocksAreHeldToTheFrameField)
{
    EXPECT_EQ (TOffsetOptions::HoldOf (0, 0), 1) << "no hold is one clock";
    // 480 clocks to a quarter: 1 * 480 + 20 = 500. The next line lands on the limit itself, 68 *
    // 480 + 127 = 32767.
    EXPECT_EQ (TOffsetOptions::HoldOf (1, 20), 500);
    EXPECT_EQ (TOffsetOptions::HoldOf (68, 127), 32767);
    EXPECT_EQ (TOffsetOptions::HoldOf (99, 479), 32767) << "47,999 clocks do not fit 16 bits";
}
} // namespace
