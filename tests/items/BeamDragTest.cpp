/*
 * Drives beam drags through the handler found by item type, as an editing session would: begin, a
 * series of steps, then a drop. Beams are read from XML into the fixture's scratch record, and the
 * tests look at the part offsets and flags left behind. Modifier keys reach the handler through
 * the shared DragState(), not through the drag context.
 */
#include "items/BeamDrag.h"
#include "edit/DragTask.h"
#include "items/Beam.h"
#include "items/ItemContext.h"
#include "items/ItemOps.h"
#include "items/ItemScratch.h"
#include "items/NoteTestSupport.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

namespace kantorel
{
namespace
{
using test::ParseXml;

struct BeamDragFixture : ::testing::Test
{
    // The returned beam lives in the fixture's scratch, so the next Read overwrites it; finish
    // with one beam before reading another.
    CBeam& Read (const char* text)
    {
        auto e = ParseXml (text);
        EXPECT_TRUE (ReadItemXml (*e, scratch).wasOk());
        return *reinterpret_cast<CBeam*> (scratch.bytes);
    }
    // Runs a drag of the hit part through the beam's handler, step by step.
    void DragBy (CBeam& beam, int mode, std::initializer_list<int> dys, int dx = 0)
    {
        const auto& ops = ItemOps (beam.type);
        TDragContext c;
        c.hit = THit::Part (mode);
        ops.BeginDrag (beam, c);
        for (int dy : dys)
        {
            // Each entry is the movement of that one step, not the distance from where the drag
            // began. One step runs per entry, so a purely sideways drag still needs a 0 in the
            // list.
            c.dy = dy;
            c.dx = dx;
            ops.Drag (beam, c, test::FakeContext());
        }
    }
    TItemScratch scratch;
};

constexpr const char* kTwoLevels = R"(<Beam startSPos="3" endSPos="5"><Parts>
    <Part level="1" leftUp="1" rightUp="1" startSlot="0" endSlot="700" startVOffset="10" endVOffset="20"/>
    <Part level="2" startSlot="0" endSlot="300" startVOffset="7" endVOffset="9"/></Parts></Beam>)";

TEST_F (BeamDragFixture, TheHandlerGivesABeamDragTask)
{
    InstallDragTasks(); // as the program does at start-up
    auto& beam = Read (kTwoLevels);
    auto task = ItemOps (beam.type).NewDragTask (beam, THit::Part (100));
    // The handler returns a general drag task; the cast gives null if it made another kind, which
    // the next line catches.
    auto* beamTask = dynamic_cast<CDragBeamTask*> (task.get());
    ASSERT_NE (beamTask, nullptr);
    EXPECT_EQ (beamTask->Mode(), 100);
}

TEST_F (BeamDragFixture, StepsMoveTheHitPart)
{
    struct Case
    {
        const char* name;
        int mode;
        bool fine;
        std::initializer_list<int> dys;
        int start, end;
    } cases[] = {
        {"start handle, half the delta rounded up", 0, false, {5}, 13, 20},
        {"end handle", 100, false, {-4, 3}, 10, 20},
        {"whole beam moves both ends", 1, false, {8}, 14, 24},
        {"fine steps of 12", 0, true, {3, -1}, 10, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& beam = Read (kTwoLevels);
        DragState().shift = c.fine;
        DragBy (beam, c.mode, c.dys);
        EXPECT_EQ (beam.firstPart.startVOffset, c.start);
        EXPECT_EQ (beam.firstPart.endVOffset, c.end);
        // The flag outlives the beam, so it is taken back before the next row.
        DragState().shift = false;
    }
}

TEST_F (BeamDragFixture, TheThirdModifierTogglesFeatheringOncePerDrag)
{
    auto& beam = Read (kTwoLevels);
    DragState().ctrl = true;
    DragBy (beam, 0, {4, 4, 4});
    EXPECT_TRUE (beam.Has (CBeam::kLeftFeathered));
    // Feathering gathers the parts at the dragged end: the start offsets 10 and 7 both become 0
    // despite the vertical steps, while the far end keeps its 9.
    EXPECT_EQ (beam.Part (0).startVOffset, 0);
    EXPECT_EQ (beam.Part (1).startVOffset, 0);
    EXPECT_EQ (beam.Part (1).endVOffset, 9);
    DragBy (beam, 100, {4});
    EXPECT_TRUE (beam.Has (CBeam::kRightFeathered));
    DragBy (beam, 0, {4});
    EXPECT_FALSE (beam.Has (CBeam::kLeftFeathered));
}

TEST_F (BeamDragFixture, TremoloStrokesSlideAndStayInside)
{
    auto& beam = Read (R"(<Beam isTremolo="1" firstSecondary="1" tremoloNotes="2" connectedToTremolos="1"><Parts>
        <Part level="1" startSlot="0" endSlot="700"/>
        <Part level="2" startSlot="0" endSlot="700" startHOffset="100" endHOffset="-100"/></Parts></Beam>)");
    DragBy (beam, 0, {0}, 30);
    EXPECT_EQ (beam.Part (0).startHOffset, 0);
    EXPECT_EQ (beam.Part (1).startHOffset, 130);
    DragState().alt = true;
    DragBy (beam, 0, {0}, -500);
    // 130 - 500 would put the stroke outside the beam, so the offset stops at 0; with alt held the
    // other end also finishes at 0.
    EXPECT_EQ (beam.Part (1).startHOffset, 0);
    EXPECT_EQ (beam.Part (1).endHOffset, 0);
}

TEST_F (BeamDragFixture, DroppingSnapsTheEndsToStaffPositions)
{
    auto& beam = Read (kTwoLevels);
    beam.firstPart.startVOffset = 110; // two positions and 10 below
    beam.firstPart.endVOffset = -30;   // just over half a position above
    TDragContext c;
    ItemOps (beam.type).DropAt (beam, c, test::FakeContext());
    // A position is 50 offset units and a higher position has a larger number: 110 is two
    // positions plus 10, so 3 - 2 = 1. At the end, -30 rounds to one position up, giving 5 + 1 = 6
    // and leaving -30 + 50 = 20.
    EXPECT_EQ (beam.startSPos, 1);
    EXPECT_EQ (beam.firstPart.startVOffset, 10);
    EXPECT_EQ (beam.endSPos, 6);
    EXPECT_EQ (beam.firstPart.endVOffset, 20);
    // A level beam stays level.
    auto& level = Read (R"(<Beam startSPos="4" endSPos="4"><Parts><Part level="1" startSlot="0" endSlot="600"
        startVOffset="75" endVOffset="75"/></Parts></Beam>)");
    ItemOps (level.type).DropAt (level, c, test::FakeContext());
    // 75 is one and a half positions, a tie in rounding; both ends have to resolve it the same way
    // or the beam would tilt.
    EXPECT_EQ (level.startSPos, level.endSPos);
    EXPECT_EQ (level.firstPart.startVOffset, level.firstPart.endVOffset);
}
} // namespace
} // namespace kantorel
