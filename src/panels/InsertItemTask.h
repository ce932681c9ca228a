#pragma once
// The text, chord and expression insertion of the tool panel's pages: a click (or a drop
// from a page) puts a prepared item record on the cell at a position, as one step.

#include "edit/DragTask.h"
#include "edit/UndoList.h"
#include "items/Expression.h"
#include "items/GuitarFrame.h"
#include "items/ItemScratch.h"

namespace kantorel
{
class CInsertItemTask : public CDragTask
{
public:
    // Begins on the document and adds a copy of the record (its clock, slot, voice and
    // staff set from the position). False, with nothing changed, without a cell there.
    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at, const CBarItem& record);

    void MouseDown (juce::Point<int> point, CBarItem*) override { CDragTask::MouseDown (point, nullptr); }
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture&) override {}
    void OnRelease (TGesture&) override { Refresh(); }
    void MouseUp (juce::Point<int> point) override;
};

// An expression record of a library definition in the scratch record; null when the
// definition does not fit.
CBarItem* MakeExpressionRecord (const TExprDefinition& def, TItemScratch& scratch);
// A chord-symbol record of a frame.
CBarItem* MakeFrameRecord (const CGuitarFrame& frame, TItemScratch& scratch);

// The library expression a key stroke or a click names: false for an index outside the
// library (nothing is inserted then).
bool LibraryExpressionAt (int index, TExprDefinition& out);

// Inserts a record at a position as its own step; false when nothing was inserted.
bool InsertRecordAt (CScore& score, const juce::String& name, const TScorePos& at, const CBarItem& record);

// Begins an insertion task (begin returns false when it cannot), refreshes it and pushes it
// as one step; a begin that fails or throws rolls back and pushes nothing.
template <typename Task, typename Begin>
bool PushInsertion (CScore& score, std::unique_ptr<Task> task, Begin&& begin)
{
    try
    {
        if (! begin (*task))
        {
            task->Rollback();
            return false;
        }
        task->Refresh();
    }
    catch (...)
    {
        task->Rollback();
        return false;
    }
    CUndoList (score).AddTask (std::move (task));
    return true;
}
} // namespace kantorel
