#include "edit/DragTask.h"

namespace kantorel
{
namespace
{
TDragState dragState;
}

TDragState& DragState()
{
    return dragState;
}
} // namespace kantorel
