/*
 * Finds the mark under a point, either on one given item or on the first fitting item of a cell.
 * Both ways check the item first and then run its own hit test, which leaves its answer in the
 * cell context.
 */
#include "model/NoteMarkHit.h"

#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
// Guards the casts to CRawHead below: the item must be live, long enough and inside this cell's
// buffer.
bool HoldsMarks (const CTrkBar& cell, const CBarItem& item)
{
    return IsNoteOrRest (item.type) && ! item.IsDeleted() && item.size >= (int) sizeof (CRawHead) && cell.HasBuffer()
           && cell.Items().Contains (&item);
}

int MarkUnder (CRawHead& holder, juce::Point<int> p, const CCellItemContext& items)
{
    // Cleared first, because one context serves all items of a search and could still hold an
    // earlier answer.
    items.hit = {};
    if (holder.GetMarkCount() <= 0 || ! holder.HitTestMarks (p, items) || items.hit.kind != 3)
        return -1;
    return items.hit.index;
}
} // namespace

int HitNoteMark (CTrkBar& cell, CBarItem& item, juce::Point<int> p)
{
    if (! HoldsMarks (cell, item))
        return -1;
    const CCellItemContext items (cell);
    return MarkUnder (static_cast<CRawHead&> (item), p, items);
}

TNoteMarkHit FindNoteMarkAt (CTrkBar& cell, juce::Point<int> p)
{
    if (! cell.HasBuffer())
        return {};
    const CCellItemContext items (cell);
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
    {
        if (! HoldsMarks (cell, *i) || (i->IsHidden() && ! i->IsSelected()))
            continue;
        if (const int mark = MarkUnder (static_cast<CRawHead&> (*i), p, items); mark >= 0)
            return {i, mark};
    }
    return {};
}
} // namespace kantorel
