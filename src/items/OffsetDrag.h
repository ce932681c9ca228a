#pragma once
// The drag shared by dynamics and guitar frames: in a part view a drag moves the item's
// part offsets; in the score it moves the item up or down at once and gathers the
// horizontal move for the drop.

#include "edit/DragTask.h"
#include "model/Family14Services.h"

namespace kantorel
{
template <class Item>
void BeginOffsetDrag (Item& item)
{
    auto& services = Family14Services();
    services.dragItem = &item;
    services.dragDx = 0;
}

template <class Item>
void DragOffsets (Item& item, const TDragContext& c)
{
    auto& services = Family14Services();
    if (services.partView)
    {
        item.childOffset[0] = (int16_t) (item.childOffset[0] + c.dx);
        item.childOffset[1] = (int16_t) (item.childOffset[1] + c.dy);
        return;
    }
    services.dragDx += c.dx;
    item.vOffset = (int16_t) (item.vOffset + c.dy);
}
} // namespace kantorel
