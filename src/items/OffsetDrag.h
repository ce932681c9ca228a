#pragma once
// The drag shared by dynamics and guitar frames: in a part view a drag moves the item's
// part offsets; in the score it moves the item up or down at once and gathers the
// horizontal move for the drop.

#include "items/DragState.h"
#include "items/ItemContext.h"
#include "items/ItemDrag.h"

namespace kantorel
{
template <class Item> void BeginOffsetDrag (Item& item)
{
    ItemDrag().item = &item;
    ItemDrag().dx = 0;
}

template <class Item> void DragOffsets (Item& item, const TDragContext& c, const CItemContext& ctx)
{
    const auto& services = ctx;
    if (services.IsShowingPart())
    {
        item.childOffset[0] = (int16_t) (item.childOffset[0] + c.dx);
        item.childOffset[1] = (int16_t) (item.childOffset[1] + c.dy);
        return;
    }
    ItemDrag().dx += c.dx;
    item.vOffset = (int16_t) (item.vOffset + c.dy);
}
} // namespace kantorel
