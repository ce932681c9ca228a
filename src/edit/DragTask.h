#pragma once
// The mouse-drag tasks: the plain drag task an item hands to the edit framework and the
// drag task of a beam. Items make them through the maker that InstallDragTasks registers
// (items/DragTaskMaker.h); the drag state they share with the item is in
// items/DragState.h.

#include "edit/ScoreTask.h"
#include "items/DragState.h"
#include "items/DragTaskMaker.h"

namespace kantorel
{
// A plain drag task: an item's NewDragTask gives one; the edit framework runs it. It is
// an undoable task whose mouse operations the gesture tools implement.
class CDragTask : public CScoreTask
{
public:
    ~CDragTask() override = default;
};

// The drag task of a beam: the part hit (0 start, 1 whole beam, 100 end).
class CDragBeamTask : public CDragTask
{
public:
    explicit CDragBeamTask (int hitMode) : mode (hitMode) {}
    int Mode() const { return mode; }

private:
    int mode;
};

// Registers the edit framework's drag tasks as the items' drag-task maker (at start-up).
void InstallDragTasks();
} // namespace kantorel
