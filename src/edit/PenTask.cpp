/*
 * Applies one pen command to the items that reach OnItem. The graphic handler is tried first and
 * then the pedal one; an item neither accepts is left without a redraw or a cell update. Both
 * handlers decode weights through PenValue, and the arithmetic relies on the command ids of each
 * range being consecutive.
 */
#include "edit/PenTask.h"

#include "items/Graphic.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pedal.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
constexpr int kFirstStyle = 3538, kLastStyle = 3540;
constexpr int kFirstFine = 3541, kLastFine = 3544;
constexpr int kFirstWeight = 3545, kLastWeight = 3552;
constexpr int kNoFill = 3553, kFill = 3554;
constexpr int kFirstArrow = 3555, kLastArrow = 3558;

// The pen weight of a weight command (sixteenths of a point), -1 for other commands.
int PenValue (int c)
{
    if (c >= kFirstFine && c <= kLastFine)
        return (c - kFirstFine) * 4;
    // The base is one below the range, so 3545 gives 16 and 3552 gives 128; the fine range gives
    // 0, 4, 8 and 12.
    if (c >= kFirstWeight && c <= kLastWeight)
        return (c - (kFirstWeight - 1)) * 16;
    return -1;
}
} // namespace

bool CPenTask::ApplyToGraphic (CBarItem& item, int c, const CItemContext& ctx)
{
    if (item.type < ItemType::kGraphic || item.type > ItemType::kGraphicWedge)
        return false;
    auto& g = static_cast<CGraphic&> (item);
    item.Ops().LayOut (item, ctx);
    // The arrow commands replace bits 1 and 2 of grFlags and keep the others: 3555 to 3558 give 0,
    // 2, 4 and 6.
    if (c >= kFirstStyle && c <= kLastStyle)
        g.penStyle = (int16_t) (c - kFirstStyle);
    else if (const int pen = PenValue (c); pen >= 0)
        item.Ops().SetPenWidth (item, pen);
    else if (c == kNoFill || c == kFill)
        g.SetFlag (CGraphic::kOpaque, c == kFill);
    else if (c >= kFirstArrow && c <= kLastArrow)
        g.grFlags = (uint8_t) ((g.grFlags & ~6) | ((c * 2 + 2) & 6));
    else
        return false;
    return true;
}

bool CPenTask::ApplyToPedal (CBarItem& item, int c)
{
    if (item.type != ItemType::kPedal)
        return false;
    auto& p = static_cast<CPedal&> (item);
    // Only the low bit of the style changes: 3538 and 3540 clear it, 3539 sets it.
    if (c >= kFirstStyle && c <= kLastStyle)
        p.style = (uint8_t) ((p.style & ~1) | (c & 1));
    else if (const int pen = PenValue (c); pen >= 0)
        item.Ops().SetPenWidth (item, pen);
    else
        return false;
    return true;
}

void CPenTask::OnItem()
{
    auto& i = *item;
    if (! ApplyToGraphic (i, commandId, CellItems()) && ! ApplyToPedal (i, commandId))
        return;
    i.Ops().Invalidate (i, CellItems());
    if (cell != nullptr)
        AddCellUpdate (*cell);
    SetChanged();
}
} // namespace kantorel
