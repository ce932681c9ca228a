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

TDragTaskPtr NewPlainDragTask()
{
    return TDragTaskPtr (dragTaskMaker != nullptr ? dragTaskMaker->NewPlainDrag() : nullptr);
}

TDragTaskPtr NewBeamDragTask (int hitMode)
{
    return TDragTaskPtr (dragTaskMaker != nullptr ? dragTaskMaker->NewBeamDrag (hitMode) : nullptr);
}
} // namespace kantorel
