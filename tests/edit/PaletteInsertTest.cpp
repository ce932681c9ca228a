// What a click on the page inserts with each palette tool: the item, its effect on the
// cell, and one step that undoes it.

#include "PagePaneFixture.h"

#include "edit/ClefTool.h"
#include "edit/EditTasks.h"
#include "edit/PagePane.h"
#include "edit/UndoList.h"
#include "items/Clef.h"
#include "items/Graphic.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Clicks on the page with a palette tool active and checks what lands in the score. A test sets
// the palette and tool in ToolState, PointAt turns a slot and staff position into pane
// coordinates, and Click sends the press and release to the pane. Head and tie clicks come back as
// commands, which the handler set in SetUp turns into tasks on the undo list; clef and shape
// clicks make their steps without it. ToolState is shared, so TearDown puts the mode back to
// selecting.
class PaletteInsertTest : public PagePaneFixture
{
protected:
    void SetUp() override
    {
        PagePaneFixture::SetUp();
        // The head and tie tools' commands run their tasks as the program's dispatcher does.
        EditState().executeCommand = [this] (int id, int param)
        {
            // Recorded before the id is looked at, so a command that has no task here can still be
            // checked.
            commands.push_back ({ id, param });
            // Two ids have a task here; for another id slot stays null and the command is only
            // recorded.
            const char* slot = id == cmd::SetNoteHead ? "CNoteHeadTask" : id == cmd::TieForward ? "CAddTieTask" : nullptr;
            const char* name = id == cmd::SetNoteHead ? "Set Note Head" : "Add Tie";
            if (slot != nullptr)
                if (auto task = MakeEditTask (slot, score, name, id, param))
                    CUndoList (score).DoTask (std::move (task));
        };
        ToolState().mode = kModeInsert;
        ToolState().panelTab = 0;
    }
    void TearDown() override
    {
        ToolState().mode = kModeSelect;
        PagePaneFixture::TearDown();
    }
    // The pane point of a staff position at a slot of a cell.
    juce::Point<int> PointAt (int t, int b, int slot, int sPos)
    {
        auto* staff = score.GetBars()[b].GetLine()->GetStaff (t);
        // Frame and staff must come from the same line as the bar, since the staff's height is
        // worked out within that line's frame.
        const TStaffFrame frame (*score.GetBars()[b].GetLine());
        return { BarSlotToX (score.GetBars()[b], slot) + 1 + 3, staff->StaffPosToY (frame, sPos, 0, 0) + 1 };
    }
    // Press and release fall on the same point, so the pane sees a click and not a drag. The
    // release carries no modifiers because the button is up by then.
    void Click (juce::Point<int> p)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, p, mods, p));
        pane.mouseUp (At (pane, p, juce::ModifierKeys(), p));
    }
    // Reads only the first head of the first note; -99 stands for a cell without notes.
    int HeadSPos (int t, int b)
    {
        auto notes = Items (score, t, b, ItemType::kNote);
        return notes.empty() ? -99 : static_cast<CRawNote*> (notes[0])->Head (0).sPos;
    }
};

TEST_F (PaletteInsertTest, TheClefToolsMapToTheirClefKinds)
{
    // Treble, bass, alto, treble 8va, baritone, tenor, treble 8vb, percussion.
    const int kinds[] = {0, 1, 2, 7, 6, 3, 9, 12, 11, 11};
    // The array index is the tool number: tool 3 gives kind 7, and tools 8 and 9 share kind 11.
    for (int tool = 0; tool < 10; ++tool)
        EXPECT_EQ (CClefTool::ClefKindOfTool (tool), kinds[tool]) << tool;
    EXPECT_EQ (CClefTool::ClefKindOfTool (10), -1);
    EXPECT_EQ (CClefTool::ClefKindOfTool (-1), -1);
}

TEST_F (PaletteInsertTest, AClickWithAClefToolPutsTheClefAndRespellsTheNotesAfterIt)
{
    const auto before = ScoreXml (score);
    // Taken in the treble clef before any edit; the checks after both clicks compare with these
    // values.
    const int inBar1 = HeadSPos (0, 1), inBar2 = HeadSPos (0, 2), inBar0 = HeadSPos (0, 0);
    const int otherTrack = HeadSPos (1, 2);
    ToolState().palette = kPaletteClefs;
    ToolState().tool = ToolState().variant = 1; // the bass clef
    // Slot 600 lies past the first note of bar 1, so that note stays before the clef while bar 2
    // comes after it.
    Click (PointAt (0, 1, 600, 0));
    const auto clefs = Items (score, 0, 1, ItemType::kClef);
    ASSERT_EQ (clefs.size(), 1u);
    const auto& clef = *static_cast<CClef*> (clefs[0]);
    EXPECT_EQ (clef.Kind(), 1);
    EXPECT_GT (clef.GetSlot(), 0) << "after the measure's first note";
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Clef");
    // Treble to bass: the notes after the clef sit twelve staff positions higher.
    EXPECT_EQ (HeadSPos (0, 1), inBar1) << "the note before the clef keeps its place";
    // Middle C shows the amount: it lies six positions below the middle line in treble, on that
    // line in alto and six above it in bass. That makes 12 for treble to bass and 6 for treble to
    // alto.
    EXPECT_EQ (HeadSPos (0, 2), inBar2 + 12);
    EXPECT_EQ (HeadSPos (0, 0), inBar0);
    EXPECT_EQ (HeadSPos (1, 2), otherTrack);
    // A second click at the same place with the alto clef changes that clef.
    ToolState().tool = ToolState().variant = 2;
    Click (PointAt (0, 1, 600, 0));
    ASSERT_EQ (Items (score, 0, 1, ItemType::kClef).size(), 1u);
    EXPECT_EQ (static_cast<CClef*> (Items (score, 0, 1, ItemType::kClef)[0])->Kind(), 2);
    // Counted from the original treble place; seen from the bass clef the note has come down by 6.
    EXPECT_EQ (HeadSPos (0, 2), inBar2 + 6) << "treble to alto";
    ASSERT_EQ (score.GetUndoCount(), 2);
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (PaletteInsertTest, AClickWithAHeadToolSetsThePressedHead)
{
    const auto before = ScoreXml (score);
    auto& note = *static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
    const int sPos = note.Head (0).sPos;
    ToolState().palette = kPaletteHeads;
    struct Case
    {
        int variant;
        int headType;
        bool hidden;
    };
    // The order matters, because the second case works on the result of the first: diamond sets
    // type 10, then invisible hides that head and leaves its type at 10.
    for (const auto c : { Case { 10, 10, false }, Case { 1, 10, true } }) // diamond, then invisible
    {
        SCOPED_TRACE (c.variant);
        ToolState().tool = ToolState().variant = c.variant;
        // Looked up again on each pass and after the click, so the checks do not rely on a
        // reference held across an edit.
        auto& n = *static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
        Click (PointAt (0, 1, n.slot, sPos));
        auto& after = *static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
        EXPECT_EQ (after.Head (0).GetHeadType(), c.headType);
        EXPECT_EQ (after.Head (0).IsHidden(), c.hidden);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Set Note Head");
    }
    EXPECT_EQ (static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0])->Head (0).GetHeadType(), 0)
        << "only the pressed note";
    ASSERT_EQ (score.GetUndoCount(), 2);
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // A press beside the notes changes nothing.
    Click (PointAt (0, 1, 800, 8));
    EXPECT_EQ (ScoreXml (score), before);
    // Undone steps stay in the count for Redo, so the 2 stands for the head changes already
    // undone.
    EXPECT_EQ (score.GetUndoCount(), 2) << "no step";
}

TEST_F (PaletteInsertTest, AClickWithAShapeToolPutsTheShapeInThePaletteSettings)
{
    const auto before = ScoreXml (score);
    ToolState().palette = kPaletteGraphics;
    // These settings must reach the shape: thickness 32 as penWidth, opacity 1 as kOpaque, and
    // arrowEnds 2 as an arrow at the end but none at the start.
    ToolState().graphics.lineThickness = 32;
    ToolState().graphics.opacity = 1;
    ToolState().graphics.arrowEnds = 2;
    for (int tool = 0; tool <= 5; ++tool)
    {
        SCOPED_TRACE (tool);
        ToolState().tool = ToolState().variant = tool;
        Click (PointAt (0, 1, 600, 4));
        // A shape's item code is the first shape code plus the tool number, so tool 3 is looked
        // for at kFirstShapeCode + 3.
        const auto shapes = Items (score, 0, 1, CGraphic::kFirstShapeCode + tool);
        ASSERT_EQ (shapes.size(), 1u);
        const auto& g = *static_cast<CGraphic*> (shapes[0]);
        EXPECT_EQ (g.shape, tool);
        EXPECT_EQ (g.penWidth, 32);
        EXPECT_TRUE (g.HasFlag (CGraphic::kOpaque));
        EXPECT_TRUE (g.HasFlag (CGraphic::kEndArrow));
        EXPECT_FALSE (g.HasFlag (CGraphic::kStartArrow));
        // The click was at staff position 4, so -200 means 50 units for each position, with
        // negative values going up.
        EXPECT_EQ (g.startVOffset, -200) << "its top at the pressed point, two spaces above the middle line";
        EXPECT_EQ (g.GetStaff(), 0);
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Graphic Item");
        // Undone inside the loop, so the next tool starts from the same score.
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
    }
    ToolState().graphics = {};
}

TEST_F (PaletteInsertTest, AClickWithTheTieToolTiesThePressedNoteToTheNextOfItsPitch)
{
    // Measure 2 repeats the pitch of measure 1.
    auto& cell = *score.GetTrkBar (0, 2);
    // The bar is emptied first, so the added note is the one found there, with pitch 61.
    cell.MarkAllDeleted();
    cell.Compact();
    cell.AddItem (*TRecord (ItemType::kNote, 0, 0, 61));
    // The cell was changed directly, without a task, so the layout is renewed before the snapshot
    // and before PointAt reads positions from it.
    score.Relayout();
    const auto before = ScoreXml (score);
    ToolState().palette = kPaletteGroups;
    ToolState().tool = ToolState().variant = 1;
    auto& note = *static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
    Click (PointAt (0, 1, note.slot, note.Head (0).sPos));
    ASSERT_EQ (commands.size(), 1u);
    EXPECT_EQ (commands[0].first, cmd::TieForward);
    // The tie item lies in the bar of the note it starts from, while the flags sit on both heads,
    // TieOut on the first and TieIn on the second. The single undo below has to take back all
    // three.
    EXPECT_EQ (Items (score, 0, 1, ItemType::kTie).size(), 1u);
    EXPECT_TRUE (static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0])->Head (0).TieOut());
    EXPECT_TRUE (static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0])->Head (0).TieIn());
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Add Tie");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
