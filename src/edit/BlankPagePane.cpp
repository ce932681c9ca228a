/*
 * Turns mouse presses on a page into editing, dragging, erasing or selecting an item, and offers a
 * menu that adds title page texts. A press classifies the hit and remembers the item. The first
 * drag creates a gesture task in the shared edit state, which the release finishes; a release
 * without one acts on the remembered item by the tool mode. A right press is only noted and opens
 * the menu on release.
 */
#include "edit/DragTask.h"
#include "edit/EditState.h"
#include "edit/PagePane.h"
#include "items/ItemOps.h"
#include "model/Score.h"
#include "widgets/EditTools.h"
#include "edit/UndoList.h"

namespace kantorel
{
void CBlankPagePane::mouseDown (const juce::MouseEvent& e)
{
    auto* s = EditedScore();
    if (s == nullptr || ! enabled || ! e.mods.isLeftButtonDown())
    {
        rightButton = e.mods.isPopupMenu();
        return;
    }
    auto& edit = EditState();
    // A gesture still under way is ended before the press state it shares is overwritten.
    EndGestureInProgress();
    edit.shift = e.mods.isShiftDown();
    edit.alt = e.mods.isAltDown();
    edit.ctrl = e.mods.isCtrlDown();
    edit.clicks = e.getNumberOfClicks();
    rightButton = false;
    s->GetCurrentPos().page = pageIndex;
    ClassifyHit (e.getPosition());
    clickedItem = edit.pressBarItem;
    mouseIsDown = true;
    // The item is forgotten after a double click, so the release that follows neither selects nor
    // erases it.
    if (clickedItem != nullptr && edit.clicks == 2)
    {
        EditItem (e.getPosition(), clickedItem);
        clickedItem = nullptr;
        mouseIsDown = false;
        return;
    }
    if (! edit.shift && ! edit.ctrl)
        s->GetSelection().DeselectAll();
}

void CBlankPagePane::mouseDrag (const juce::MouseEvent& e)
{
    auto* s = EditedScore();
    auto& edit = EditState();
    if (s == nullptr || clickedItem == nullptr || e.mods.isPopupMenu()
        || ToolState().mode == kModeErase)
        return;
    if (edit.gestureTask == nullptr)
    {
        auto task = std::make_unique<CDragTask>();
        task->BeginGesture (s, "Drag Symbol", clickedItem, false);
        task->SetRepaintPage();
        task->SetPane (this);
        // The task starts from the place of the press, so the distance covered before this first
        // drag event counts too.
        task->MouseDown (e.getMouseDownPosition(), clickedItem);
        // The edit state holds a plain pointer and takes over ownership here.
        edit.gestureTask = task.release();
    }
    edit.gestureTask->MouseDrag (e.getPosition());
}

void CBlankPagePane::mouseUp (const juce::MouseEvent& e)
{
    auto* s = EditedScore();
    if (s == nullptr)
        return;
    auto& edit = EditState();
    if (rightButton || e.mods.isPopupMenu())
    {
        rightButton = false;
        ShowContextMenu (e.getPosition());
        return;
    }
    if (edit.gestureTask != nullptr)
    {
        FinishGesture (e.getPosition());
        clickedItem = nullptr;
        mouseIsDown = false;
        return;
    }
    mouseIsDown = false;
    if (clickedItem == nullptr)
        return;
    if (ToolState().mode == kModeErase)
    {
        // The erase command finds its target through the shared hit, so that is narrowed to the
        // clicked item first.
        edit.hit.Clear();
        edit.hit.item = clickedItem;
        edit.hit.valid = true;
        clickedItem = nullptr;
        RunEditCommand (EditCommand::kEraseItem, -1);
        return;
    }
    if (ToolState().mode == kModeSelect)
    {
        s->GetSelection().ExtendBounds (*clickedItem, -1, nullptr);
        repaint();
    }
    clickedItem = nullptr;
}

void CBlankPagePane::ShowContextMenu (juce::Point<int> point)
{
    auto* s = EditedScore();
    if (s == nullptr)
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "Add Title and Composer");
    menu.addItem (2, "Add Instrumentation");
    const int chosen = RunPopupMenu (menu, localPointToGlobal (point));
    if (chosen != 1 && chosen != 2)
        return;
    auto task = std::make_unique<CScoreTask>();
    // The page items are saved before the texts are added, so that undo has the earlier state.
    if (! task->Begin (s, "Add Parts Names") || ! task->SavePageItems())
        return;
    task->SetRepaintPage();
    s->AddTitlePageTexts (pageIndex, chosen == 2);
    task->SetChanged();
    task->Refresh();
    // A score that points to a full score puts the step in that one's undo list.
    CUndoList (s->GetFullScorePointer() != nullptr ? *s->GetFullScorePointer() : *s).AddTask (std::move (task));
    repaint();
}
} // namespace kantorel
