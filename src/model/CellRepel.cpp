// Vertical collision avoidance of the symbols of a cell: dynamics, hairpins, texts, tempo
// marks and expressions move away from the notes and rests they would overlap.

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"

#include <vector>

namespace kantorel
{
namespace
{
constexpr int kStep = 25;    // hundredths of a space per move
constexpr int kMaxMoves = 16; // per obstacle

bool IsObstacle (int type)
{
    return type == ItemType::kNote || type == ItemType::kRest || type == ItemType::kRawNote;
}

bool Repellable (const CBarItem& item)
{
    return item.type != ItemType::kTuplet && item.Ops().CanRepel (item) && item.Ops().IsVisible (item);
}

// The item's bounds in its cell; texts count one staff space above and below.
TRect BoundsOf (CTrkBar& cell, const CBarItem& item)
{
    const TCellItemScope scope (cell);
    TRect r;
    item.Ops().GetBounds (item, r);
    if (item.type == ItemType::kText || item.type == ItemType::kPageText)
    {
        const int space = std::max (1, scope.context.GetSpaceSize());
        r = r.expanded (0, space);
    }
    return r;
}
} // namespace

void CTrkBar::RepelItem (CBarItem& item)
{
    if (!Prefs().Collisions || !items.HasBuffer() || !Repellable (item))
        return;
    TRect bounds = BoundsOf (*this, item);
    if (bounds.isEmpty())
        return;
    int middle = 0;
    {
        const TCellItemScope scope (*this);
        middle = scope.context.GetStaffMiddleY();
    }
    const int step = bounds.getY() > middle ? kStep : -kStep;
    // The obstacles: the notes and rests of this cell and of the cells the item spans.
    const int span = std::clamp (item.Ops().GetBarSpan (item), 0, 64);
    for (int d = 0; d <= span; ++d)
    {
        CTrkBar* cell = d == 0 ? this : Neighbour (d);
        if (cell == nullptr || !cell->HasBuffer())
            break;
        for (auto* o = cell->Items().FirstLive(); o != nullptr; o = cell->Items().NextLive (o))
        {
            if (!IsObstacle (o->type) || o == &item)
                continue;
            TRect box;
            {
                const TCellItemScope scope (*cell);
                o->Ops().GetBounds (*o, box);
            }
            if (box.isEmpty() || box.getRight() < bounds.getX() || box.getX() > bounds.getRight())
                continue;
            for (int m = 0; m < kMaxMoves; ++m)
            {
                bool overlaps = false;
                {
                    const TCellItemScope scope (*cell);
                    overlaps = item.type == ItemType::kHairpin ? box.intersects (bounds)
                                                               : o->Ops().OverlapsRect (*o, bounds);
                }
                if (!overlaps)
                    break;
                item.Ops().AddRepelOffset (item, step);
                bounds = BoundsOf (*this, item);
            }
        }
    }
}

void CTrkBar::RepelItems()
{
    if (!Prefs().Collisions || score == nullptr || score->scrollView || !items.HasBuffer())
        return;
    // Back over the preceding cells that are still marked.
    CTrkBar* first = this;
    while (first->GetIndex() >= 1)
    {
        CTrkBar* previous = first->Neighbour (-1);
        if (previous == nullptr || previous->workByte == 0)
            break;
        first = previous;
    }
    for (int b = first->GetIndex(); b <= GetIndex(); ++b)
    {
        CTrkBar* cell = b == GetIndex() ? this : Neighbour (b - GetIndex());
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        std::vector<CBarItem*> symbols;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (Repellable (*i))
            {
                i->Ops().ResetRepelOffset (*i);
                symbols.push_back (i);
            }
        // Moving an offset changes no buffer: the pointers stay valid.
        for (auto* i : symbols)
            cell->RepelItem (*i);
    }
    if (auto* line = GetLine(); line != nullptr)
        if (auto* page = score->GetPage (line->GetPageIndex()))
            page->AutoSpaceStaves();
}
} // namespace kantorel
