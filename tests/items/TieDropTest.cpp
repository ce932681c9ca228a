// The drop of a dragged slur, tie or group: the dragged ends go to staff positions with
// the rest of their height in the vertical offsets, and the drawn item stays where it was
// dropped.

#include "NoteTestSupport.h"
#include "items/DragState.h"
#include "items/Group.h"
#include "items/ItemBuffer.h"
#include "items/Slur.h"
#include "items/Tie.h"

#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TieDropTest : public ::testing::Test
{
protected:
    TFakeItemContext ctx;
    TItemScratch scratch;
    void SetUp() override
    {
        ctx.space = 10;
        ctx.middleY = 200;
        ctx.staffDistance = 90;
        DragState().Reset();
    }
    void TearDown() override { DragState().Reset(); }
    CSlur& MakeSlur()
    {
        auto& s = Fresh<CSlur> (scratch, 27);
        s.slot = 100;
        s.endSlot = 700;
        s.ctrlX0 = 256;
        s.ctrlX1 = 768;
        s.ctrlY0 = s.ctrlY1 = -150;
        s.SetAbove (true);
        s.startSPos = s.endSPos = 4;
        return s;
    }
    static TDragContext Dropped (int part)
    {
        TDragContext c;
        c.moved = true;
        c.hit = THit::Part (part);
        return c;
    }
};

TEST_F (TieDropTest, ADroppedEndTakesTheNearestStaffPositionAndKeepsTheRestAsItsOffset)
{
    struct Case
    {
        int endVOffset;         // hundredths of a space below staff position 4
        int endSPos, remainder; // after the drop; the remainder in drawing units
    };
    // A space is 10 units, a staff position 5: 170 hundredths (17 units) below position
    // 4 lie 2 units below position 1; 30 above stay on position 4.
    for (const auto& c : { Case { 170, 1, 2 }, Case { -30, 4, -2 }, Case { 260, -1, 1 }, Case { -480, 13, -2 },
                           Case { 0, 4, 0 } })
    {
        auto& slur = MakeSlur();
        slur.endVOffset = (int16_t) c.endVOffset;
        TPoint before[4];
        slur.GetShapePoints (before, ctx);
        auto drop = Dropped (CTieType::kEndHandle);
        slur.Ops().DropAt (slur, drop, ctx);
        EXPECT_EQ (slur.endSPos, c.endSPos) << c.endVOffset;
        EXPECT_EQ (ctx.ToUnits (slur.endVOffset), c.remainder) << c.endVOffset;
        EXPECT_EQ (slur.startSPos, 4);
        EXPECT_EQ (slur.startVOffset, 0);
        TPoint after[4];
        slur.GetShapePoints (after, ctx);
        EXPECT_EQ (after[3], before[3]) << "the end stays where it was dropped";
        EXPECT_EQ (after[0], before[0]);
    }
}

TEST_F (TieDropTest, OnlyTheEndsOrTheWholeItemSnapAndNotInAPartView)
{
    struct Case
    {
        int part;
        bool ctrl, part_view, moved, snaps;
    };
    for (const auto& c : { Case { 0, false, false, true, true }, Case { CTieType::kEndHandle, false, false, true, true },
                           Case { kWholeItem, false, false, true, true }, Case { 1, false, false, true, false },
                           Case { 4, false, false, true, false }, Case { 4, true, false, true, true },
                           Case { 0, false, true, true, false }, Case { 0, false, false, false, false } })
    {
        auto& slur = MakeSlur();
        slur.startVOffset = 170;
        slur.endVOffset = 170;
        DragState().ctrl = c.ctrl;
        ctx.showingPart = c.part_view;
        auto drop = Dropped (c.part);
        drop.moved = c.moved;
        slur.MarkDeleted();
        slur.Ops().DropAt (slur, drop, ctx);
        EXPECT_FALSE (slur.IsDeleted()) << "every drop clears the deleted flag";
        EXPECT_EQ (slur.startSPos, c.snaps ? 1 : 4) << c.part << c.ctrl << c.part_view << c.moved;
        EXPECT_EQ (ctx.ToUnits (slur.startVOffset), c.snaps ? 2 : 17) << c.part;
        EXPECT_EQ (slur.endSPos, c.snaps ? 1 : 4) << c.part;
    }
}

TEST_F (TieDropTest, TiesStayWithTheirNotes)
{
    auto& tie = Fresh<CTie> (scratch, 30);
    tie.startSPos = tie.endSPos = 2;
    tie.startVOffset = tie.endVOffset = 170;
    auto drop = Dropped (0);
    tie.Ops().DropAt (tie, drop, ctx);
    EXPECT_EQ (tie.startSPos, 2);
    EXPECT_EQ (tie.startVOffset, 170);
}

TEST_F (TieDropTest, ADroppedVerticalBracketEndsOnTheNearestPartOfTheStaff)
{
    ctx.staffParts = 2;
    auto& group = Fresh<CGroup> (scratch, CGroup::kCode);
    group.bendKind = CGroup::kVerticalBracket;
    group.slot = group.endSlot = 100;
    group.startSPos = group.endSPos = 0;
    group.startVOffset = -130; // 2 positions up and 30 more
    group.endVOffset = 1000;   // 10 spaces down: nearer the lower part (90 units down)
    TPoint start, end;
    group.GetAnchorPoints (start, end, ctx);
    auto drop = Dropped (1);
    group.Ops().DropAt (group, drop, ctx);
    EXPECT_EQ (group.startSPos, 2);
    EXPECT_EQ (ctx.ToUnits (group.startVOffset), -2);
    EXPECT_EQ (group.GetEndStaff(), 1);
    // 100 units below the upper middle line is 10 below the lower one: 2 positions down.
    EXPECT_EQ (group.endSPos, -2);
    EXPECT_EQ (group.endVOffset, 0);
    TPoint start2, end2;
    group.GetAnchorPoints (start2, end2, ctx);
    EXPECT_EQ (start2, start);
    EXPECT_EQ (end2, end);
}
} // namespace
