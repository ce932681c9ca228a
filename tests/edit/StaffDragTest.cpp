// The select tool's drag of a staff by the area left of it: the staff moves within its
// system, the staves below stay, and the drag is one step that undoes.

#include "PagePaneFixture.h"

#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class StaffDragTest : public PagePaneFixture
{
protected:
    // A point in the name area of a track's staff in the first system.
    juce::Point<int> Beside (int track)
    {
        auto* line = score.GetBars()[0].GetLine();
        auto* staff = line->GetStaff (track);
        const TStaffFrame frame (*line);
        return { staff->GetLeftX (frame) - 2 + 1, staff->GetBaseY (frame, 0) + 1 };
    }
    int StaffY (int track) { return score.GetBars()[0].GetLine()->GetStaff (track)->y; }
    void Drag (juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, from, mods, from));
        pane.mouseDrag (At (pane, (from + to) / 2, mods, from));
        pane.mouseDrag (At (pane, to, mods, from));
        pane.mouseUp (At (pane, to, juce::ModifierKeys(), from));
    }
};

TEST_F (StaffDragTest, DraggingAStaffMovesItWithinItsSystemAsOneStep)
{
    ToolState().mode = kModeSelect;
    const auto before = ScoreXml (score);
    const int y0 = StaffY (0), y1 = StaffY (1);
    struct Case
    {
        int track, dy;
        bool firstMoves, secondMoves;
    };
    for (const auto c : { Case { 1, 20, false, true }, Case { 0, 12, true, false }, Case { 1, -4000, false, true } })
    {
        SCOPED_TRACE (c.track);
        const auto from = Beside (c.track);
        pane.ClassifyHit (from);
        ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitStaff);
        Drag (from, from + juce::Point<int> (0, c.dy));
        ASSERT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Drag Staff");
        EXPECT_EQ (StaffY (0) != y0, c.firstMoves);
        EXPECT_EQ (StaffY (1) != y1, c.secondMoves);
        if (c.dy > 0)
            EXPECT_GT (StaffY (c.track), c.track == 0 ? y0 : y1);
        else
            EXPECT_GT (StaffY (1), StaffY (0)) << "the staff stops below the one above it";
        CUndoList (score).Undo();
        EXPECT_EQ (StaffY (0), y0);
        EXPECT_EQ (StaffY (1), y1);
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
    // A press that does not move is no step.
    Drag (Beside (1), Beside (1));
    EXPECT_EQ (score.GetUndoCount(), 0);
}
} // namespace
