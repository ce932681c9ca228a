#pragma once
// One step of a drag as the task passes it to the item, with the hit that started the
// drag, and the modifier keys of the last mouse or key event. The tasks themselves belong
// to the edit framework (edit/DragTask.h); items make theirs through the drag-task maker
// (items/DragTaskMaker.h).

#include "items/Hit.h"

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
    // The hit that started the drag. The task keeps it across the steps of its drag: an
    // item may switch the part it drags or gather pending offsets here until the drop.
    THit hit;
};

// The modifier keys of the last mouse or key event: input state, read by drags that
// change with a held key.
struct TDragState
{
    bool shift = false;
    bool alt = false;
    bool ctrl = false;

    void Reset() { *this = TDragState{}; }
};

// The process-wide drag state.
TDragState& DragState();
} // namespace kantorel
