/*
 * Holds one modifier-key record, returned by reference so callers share changes.
 */
#include "items/DragState.h"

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
