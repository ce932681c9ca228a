/*
 * Feeds mouse positions to a drag task and checks the steps its hooks receive, the axis it locks
 * to and whether the release leaves something to undo. Press sets the shift state, begins the
 * gesture and presses the button, in that order; the tests then drag and release. The probe task
 * keeps each step, measured from the press point.
 */
#include "EditFixture.h"

#include "edit/DragTask.h"
#include "model/Staff.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A gesture task that records the steps its hooks see.
class CProbeTask : public CDragTask
{
public:
    std::vector<juce::Point<int>> steps;
    void OnDrag (TGesture& g) override
    {
        steps.push_back (g.step);
        SetChanged();
    }
    void OnRelease (TGesture&) override {}
};

class DragTaskTest : public EditTest
{
protected:
    std::unique_ptr<CProbeTask> Press (juce::Point<int> p, bool shift = false)
    {
        EditState().shift = shift;
        auto task = std::make_unique<CProbeTask>();
        task->BeginGesture (&score, "Drag", nullptr, false);
        task->MouseDown (p, nullptr);
        return task;
    }
};

TEST_F (DragTaskTest, ThresholdAndAxisChoice)
{
    auto small = Press ({ 100, 100 });
    small->MouseDrag ({ 102, 102 });
    EXPECT_TRUE (small->steps.empty()) << "2 x 2 pixels is within the threshold";
    small->MouseDrag ({ 100, 103 });
    ASSERT_EQ (small->steps.size(), 1u);
    EXPECT_TRUE (small->Gesture().verticalLock);
    // From (100, 100) to (100, 103) the step is (0, 3): three pixels pass the threshold where two
    // did not, and the larger direction picks the axis.
    EXPECT_EQ (small->steps[0], juce::Point<int> (0, 3));
}

TEST_F (DragTaskTest, ShiftKeepsAHorizontalGestureLevel)
{
    auto task = Press ({ 100, 100 }, true);
    task->MouseDrag ({ 110, 103 });
    // This move is 30 across and 40 down, yet y stays 0, because the axis chosen on the first drag
    // holds for the whole gesture.
    task->MouseDrag ({ 130, 140 });
    ASSERT_EQ (task->steps.size(), 2u);
    for (auto s : task->steps)
        EXPECT_EQ (s.y, 0);
    EXPECT_EQ (task->Gesture().current.y, 100);
}

TEST_F (DragTaskTest, ReleaseAtTheStartIsNotUndoable)
{
    auto task = Press ({ 100, 100 });
    task->MouseDrag ({ 120, 100 });
    // The pointer did move 20 pixels in between; what counts is that it ends where it was pressed.
    task->MouseUp ({ 100, 100 });
    EXPECT_FALSE (task->IsUndoable());
    auto moved = Press ({ 100, 100 });
    moved->MouseDrag ({ 120, 100 });
    moved->MouseUp ({ 120, 100 });
    EXPECT_TRUE (moved->IsUndoable());
}

TEST_F (DragTaskTest, FarOutsideThePaneIsSafe)
{
    auto task = Press ({ 100, 100 });
    task->MouseDrag ({ -100000, 900000 });
    task->MouseDrag ({ 2000000000, -2000000000 });
    task->MouseUp ({ -5, -5 });
    EXPECT_EQ (task->steps.size(), 2u);
}

TEST_F (DragTaskTest, CtrlDragOfANoteMovesACopy)
{
    auto* cell = score.GetTrkBar (0, 0);
    auto* note = Items (score, 0, 0, ItemType::kNote)[0];
    // The slot number is kept for comparison because a pointer to a record can go stale when the
    // cell's buffer moves its records.
    const int slot = note->slot;
    // Ctrl must be down before the press, as IsCopy is already true right after MouseDown.
    EditState().ctrl = true;
    CDragTask task;
    task.BeginGesture (&score, "Drag", note, true);
    task.MouseDown ({ 100, 100 }, note);
    EXPECT_TRUE (task.IsCopy());
    task.MouseDrag ({ 160, 100 });
    task.MouseUp ({ 160, 100 });
    auto notes = Items (score, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 2u) << "the pressed note stays and a copy is dragged";
    EXPECT_EQ (notes[0]->slot, slot);
    EXPECT_TRUE (cell->HasBuffer());
}
} // namespace
