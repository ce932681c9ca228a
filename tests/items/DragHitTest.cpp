// A drag works on the part its own hit met: the hit test returns the part, the drag task
// keeps it, and each step gets it from the task, whatever other items were hit meanwhile.

#include "LineAndGraphicTestSupport.h"
#include "edit/DragTask.h"
#include "items/Ending.h"
#include "items/ItemOps.h"
#include "support/HitPart.h"
#include "support/FakeItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct DragHitTest : LineAndGraphicFixture
{
    Record ra, rb;
    CEnding& a = ra.As<CEnding>();
    CEnding& b = rb.As<CEnding>();
    void SetUp() override
    {
        LineAndGraphicFixture::SetUp();
        InstallDragTasks(); // as the program does at start-up
        FakeContext().barWidth = 400;
        for (auto* r : {&ra, &rb})
        {
            ConstructItemByType (CEnding::kCode, &r->Bar(), kMaxItemSize);
            auto& e = r->As<CEnding>();
            e.InitItem (0, 0, 0);
            e.SetDefaults (CEnding::kFinalEnding, FakeContext());
        }
    }
    // One step of a task's drag: the step gets the task's hit and the task keeps what the
    // item left in it.
    static void Step (CDragTask& task, CEnding& item, int dx, int dy)
    {
        auto c = task.StepContext();
        c.dx = dx;
        c.dy = dy;
        item.Ops().Drag (item, c, test::FakeContext());
        task.KeepStep (c);
    }
};
} // namespace

TEST_F (DragHitTest, TwoItemsHitOneAfterTheOtherEachDragTheirOwnPart)
{
    TPoint start, end;
    a.GetAnchorPoints (start, end, test::FakeContext());
    const int space = FakeContext().GetSpaceSize();
    const auto& ops = ItemOps (CEnding::kCode);

    // The first ending is hit at the start of its line, the second at its start hook,
    // before either drag begins.
    const THit hitA = ops.HitTest (a, start, test::FakeContext());
    const THit hitB = ops.HitTest (b, {start.x, start.y + 250 * space / 100}, test::FakeContext());
    ASSERT_EQ (HitPart (hitA), CEnding::kLineStart);
    ASSERT_EQ (HitPart (hitB), CEnding::kStartHook);
    auto taskA = ops.NewDragTask (a, hitA);
    auto taskB = ops.NewDragTask (b, hitB);
    ASSERT_NE (taskA, nullptr);
    ASSERT_NE (taskB, nullptr);
    EXPECT_EQ (taskA->Hit().part, CEnding::kLineStart);

    // The first drags its line: up by 20 hundredths, and 10 to the right pending until
    // the drop; its hook keeps its height.
    auto begin = taskA->StepContext();
    ops.BeginDrag (a, begin);
    taskA->KeepStep (begin);
    Step (*taskA, a, 5, 10);
    Step (*taskA, a, 5, 10);
    EXPECT_EQ (a.startHOffset, 0);
    auto drop = taskA->StepContext();
    ops.DropAt (a, drop, test::FakeContext());
    EXPECT_EQ (a.vOffset, 380);
    EXPECT_EQ (a.startHOffset, 10);
    EXPECT_EQ (a.startHeight, 250);

    // The second drags its hook and leaves its line where it was.
    Step (*taskB, b, 0, 30);
    EXPECT_EQ (b.startHeight, 280);
    EXPECT_EQ (b.vOffset, 400);
    EXPECT_EQ (b.startHOffset, 0);
}
