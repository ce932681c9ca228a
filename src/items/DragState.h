#pragma once
// The drag state shared between a drag task and the item it moves: the hit part a hit
// test left pending, the deltas of one drag step, and the modifier keys of the last mouse
// or key event. The tasks themselves belong to the edit framework (edit/DragTask.h);
// items make theirs through the drag-task maker (items/DragTaskMaker.h).

namespace kantorel
{
// One drag step as the task passes it to the item.
struct TDragContext
{
    int slotDelta = 0;
    int dx = 0;
    int dy = 0;
    int dw = 0;
    int dh = 0;
    bool horizontalOnly = false;
    bool moved = false; // the drag moved at all
};

struct TDragState
{
    int pendingHitPart = 0; // set by hit tests: -32767 whole item, 0 start handle, 100 end handle
    int pendingDx = 0;
    int pendingDy = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;

    void Reset() { *this = TDragState{}; }
};

// The process-wide drag state.
TDragState& DragState();
} // namespace kantorel
