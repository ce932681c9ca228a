/*
 * Drives CDragSelect and a small insert tool with mouse calls in the order begin, down, drag, up,
 * and checks what is selected and whether the gesture counts as a change. A band only alters the
 * selection, while an edit tool creates an item and so must be undoable.
 */
#include "EditFixture.h"

#include "edit/DragSelect.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
using DragSelectTest = EditTest;

TEST_F (DragSelectTest, BandIsTheSameWhicheverCornerStarts)
{
    const juce::Point<int> a { 40, 200 }, b { 300, 30 };
    EXPECT_EQ (NormalisedBand (a, b), NormalisedBand (b, a));
    // The corners give left 40 and top 30, width 300 - 40 = 260 and height 200 - 30 = 170.
    EXPECT_EQ (NormalisedBand (a, b), juce::Rectangle<int> (40, 30, 260, 170));
    EXPECT_TRUE (NormalisedBand (a, a).isEmpty());
}

TEST_F (DragSelectTest, BareBandSelectsAndMakesNoUndoStep)
{
    CDragSelect band;
    band.BeginGesture (&score, "Drag", nullptr, false);
    band.MouseDown ({ 2, 2 }, nullptr);
    band.MouseDrag ({ 3000, 3000 });
    band.MouseUp ({ 3000, 3000 });
    EXPECT_FALSE (band.IsChanged()) << "a band only changes the selection";
    EXPECT_GT (score.GetSelection().itemCount, 0);
    EXPECT_TRUE (EditState().band.isEmpty() || EditState().band.getWidth() > 0);
}

TEST_F (DragSelectTest, ClickWithoutMovementSelectsNothing)
{
    CDragSelect band;
    band.BeginGesture (&score, "Drag", nullptr, false);
    band.MouseDown ({ 50, 50 }, nullptr);
    band.MouseUp ({ 50, 50 });
    EXPECT_EQ (score.GetSelection().itemCount, 0);
    EXPECT_FALSE (band.IsUndoable());
}

// A tool that makes a rest at the current position.
class CRestTool : public CEditTool
{
public:
    // Adds the rest at clock 960, clear of the fixture's note at clock 0, or returns null when
    // there is no cell.
    CBarItem* CreateItem() override
    {
        auto* cell = score->GetTrkBar (0, 0);
        return cell != nullptr ? cell->AddItem (*TRecord (ItemType::kRest, 960)) : nullptr;
    }
};

TEST_F (DragSelectTest, EditToolKeepsItsItemWithoutMovement)
{
    CRestTool tool;
    ASSERT_TRUE (tool.StartTool (&score, "Insert Rest", 0));
    tool.MouseDown ({ 50, 50 }, nullptr);
    tool.MouseUp ({ 50, 50 });
    EXPECT_TRUE (tool.IsChanged());
    // Unlike a band, the tool stays undoable after a click without movement, since its item is
    // already in the cell.
    EXPECT_TRUE (tool.IsUndoable());
    EXPECT_EQ (Items (score, 0, 0, ItemType::kRest).size(), 1u);
}
} // namespace
