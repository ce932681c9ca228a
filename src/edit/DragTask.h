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
// an undoable task whose mouse operations the gesture tools implement. It keeps the hit
// that started it and hands it to each step of the drag in TDragContext::hit, keeping
// what the item leaves there (a part it switched to, offsets pending until the drop).
class CDragTask : public CScoreTask
{
public:
    explicit CDragTask (const THit& startHit) : hit (startHit) {}
    ~CDragTask() override = default;

    const THit& Hit() const { return hit; }
    // A drag step's context carrying the kept hit.
    TDragContext StepContext() const
    {
        TDragContext c;
        c.hit = hit;
        return c;
    }
    // Keeps what the item left in a step's hit for the next step and the drop.
    void KeepStep (const TDragContext& c) { hit = c.hit; }

private:
    THit hit;
};

// The drag task of a beam: its hit's part is the mode (0 start, 1 whole beam, 100 end).
class CDragBeamTask : public CDragTask
{
public:
    explicit CDragBeamTask (const THit& startHit) : CDragTask (startHit) {}
    int Mode() const { return Hit().part; }
};

// Registers the edit framework's drag tasks as the items' drag-task maker (at start-up).
void InstallDragTasks();
} // namespace kantorel
