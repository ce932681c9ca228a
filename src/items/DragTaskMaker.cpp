/*
 * Forwards requests for drag tasks, and their deletion, to one maker kept in a static pointer;
 * until SetDragTaskMaker has been called, both factory functions return an empty pointer, which
 * callers must expect.
 */
#include "items/DragTaskMaker.h"

namespace kantorel
{
namespace
{
IDragTaskMaker* dragTaskMaker = nullptr;
}

void TDragTaskDelete::operator() (CDragTask* task) const
{
    // Only the registered maker makes tasks, and it stays registered.
    if (task != nullptr && dragTaskMaker != nullptr)
        dragTaskMaker->Delete (task);
}

void SetDragTaskMaker (IDragTaskMaker* maker)
{
    dragTaskMaker = maker;
}

TDragTaskPtr NewPlainDragTask (const THit& hit)
{
    return TDragTaskPtr (dragTaskMaker != nullptr ? dragTaskMaker->NewPlainDrag (hit) : nullptr);
}

TDragTaskPtr NewBeamDragTask (const THit& hit)
{
    return TDragTaskPtr (dragTaskMaker != nullptr ? dragTaskMaker->NewBeamDrag (hit) : nullptr);
}
} // namespace kantorel
