/*
 * Hands every caller the same drag record, built on first use.
 */
#include "items/ItemDrag.h"

namespace kantorel
{
TItemDrag& ItemDrag()
{
    static TItemDrag drag;
    return drag;
}
} // namespace kantorel
