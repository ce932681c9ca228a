// The graphic editor's earlier and later nudges: the selected heads play a grid step
// earlier or later, a held key stays one "Nudge" step, and the offset stays in its field.

#include "EditFixture.h"

#include "edit/NudgeTask.h"
#include "edit/UndoList.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class NudgeTimeTest : public EditTest
{
protected:
    // Hands back a pointer to a task the undo list owns, so it may be used until that list is
    // cleared. The result is null when the task refuses to start or when the list does not then
    // hold exactly one step, which means callers must begin with an empty list.
    CNudgeTask* Start (int cmd, int step)
    {
        auto task = std::make_unique<CNudgeTask>();
        if (! task->Start (&score, "Nudge", cmd, step))
            return nullptr;
        auto* raw = task.get();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == 1 ? raw : nullptr;
    }
    CRawNote& NoteAt (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
};

TEST_F (NudgeTimeTest, AHeldKeyMovesThePlaybackOffsetInOneStepHeldToItsField)
{
    struct Case
    {
        int cmd, repeats, expected;
    };
    // 300 steps of 120 clocks would pass the 16-bit field either way.
    for (const auto c : {Case {cmd::NudgeLater, 1, 120}, Case {cmd::NudgeEarlier, 3, -360},
                         Case {cmd::NudgeLater, 300, 32767}, Case {cmd::NudgeEarlier, 300, -32768}})
    {
        const auto before = ScoreXml (score);
        Select (0, 0, 0, 0, ItemType::kNote);
        auto* task = Start (c.cmd, 120);
        ASSERT_NE (task, nullptr);
        // DoTask has already played the first step, so the loop adds the rest: three repeats are
        // one DoTask and two Step calls, 3 * -120 = -360.
        for (int k = 1; k < c.repeats; ++k)
            task->Step (c.cmd);
        EXPECT_EQ (NoteAt (0, 0).Head (0).offsetTime, c.expected) << c.cmd << " x" << c.repeats;
        EXPECT_EQ (NoteAt (0, 1).Head (0).offsetTime, 0) << "an unselected note keeps its time";
        EXPECT_EQ (NoteAt (0, 0).GetClock(), 0) << "the note keeps its place";
        EXPECT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Nudge");
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        // Start accepts a count of exactly 1, so the next case needs the list emptied as well as
        // undone.
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
    }
}

TEST_F (NudgeTimeTest, ANudgeRepaintsTheLinearViewsWhenDoneUndoneAndRedone)
{
    int repaints = 0;
    // The hooks are reached without a task object and outlast this test, while the lambda refers
    // to the local counter; hence the Reset at the end.
    CScoreTask::GetLinearViewHooks().repaint = [&] { ++repaints; };
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_NE (Start (cmd::NudgeLater, 120), nullptr);
    EXPECT_EQ (repaints, 1);
    CUndoList (score).Undo();
    CUndoList (score).Redo();
    EXPECT_EQ (repaints, 3);
    CScoreTask::GetLinearViewHooks().Reset();
}
} // namespace
