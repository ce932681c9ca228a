#pragma once
// The pen commands: line style, pen weight, fill and arrows of the selected graphic
// shapes, and style and pen weight of the selected pedal lines. Other items are left
// alone.

#include "edit/Cruise.h"

namespace kantorel
{
class CPenTask : public CCruise
{
public:
    void OnItem() override;
    // What command c does to a graphic shape and to a pedal line; false when the item
    // is of neither kind or the command does nothing to it.
    static bool ApplyToGraphic (CBarItem& item, int c, const CItemContext& ctx);
    static bool ApplyToPedal (CBarItem& item, int c);
};
} // namespace kantorel
