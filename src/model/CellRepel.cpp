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

} // namespace

void CTrkBar::RepelItem (CBarItem& item)
{
    if (!Prefs().Collisions || !items.HasBuffer() || !Repellable (item))
        return;
    // The item's own cell context stays installed while it moves; obstacles of later
    // cells are measured in theirs.
    const TCellItemScope own (*this);
    const int space = std::max (1, own.context.GetSpaceSize());
    const bool text = item.type == ItemType::kText || item.type == ItemType::kPageText;
    const auto boundsNow = [&] {
        TRect r;
        item.Ops().GetBounds (item, r);
        return text ? r.expanded (0, space) : r;
    };
    TRect bounds = boundsNow();
    if (bounds.isEmpty())
        return;
    const int step = bounds.getY() > own.context.GetStaffMiddleY() ? kStep : -kStep;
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
            const auto overlapsNow = [&] (const TRect& box) {
                return item.type == ItemType::kHairpin ? box.intersects (bounds) : o->Ops().OverlapsRect (*o, bounds);
            };
            TRect box;
            bool overlaps = false;
            if (d == 0)
            {
                o->Ops().GetBounds (*o, box);
                if (box.isEmpty() || box.getRight() < bounds.getX() || box.getX() > bounds.getRight())
                    continue;
                overlaps = overlapsNow (box);
            }
            else
            {
                const TCellItemScope other (*cell);
                o->Ops().GetBounds (*o, box);
                if (box.isEmpty() || box.getRight() < bounds.getX() || box.getX() > bounds.getRight())
                    continue;
                overlaps = overlapsNow (box);
            }
            for (int m = 0; m < kMaxMoves && overlaps; ++m)
            {
                item.Ops().AddRepelOffset (item, step);
                bounds = boundsNow();
                if (d == 0)
                    overlaps = overlapsNow (box);
                else
                {
                    const TCellItemScope other (*cell);
                    overlaps = overlapsNow (box);
                }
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
    bool moved = false;
    for (int b = first->GetIndex(); b <= GetIndex(); ++b)
    {
        CTrkBar* cell = b == GetIndex() ? this : Neighbour (b - GetIndex());
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        std::vector<CBarItem*> symbols;
        std::vector<TRect> before;
        {
            const TCellItemScope scope (*cell);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (Repellable (*i))
                {
                    TRect r;
                    i->Ops().GetBounds (*i, r);
                    before.push_back (r);
                    i->Ops().ResetRepelOffset (*i);
                    symbols.push_back (i);
                }
        }
        // Moving an offset changes no buffer: the pointers stay valid.
        for (auto* i : symbols)
            cell->RepelItem (*i);
        const TCellItemScope scope (*cell);
        for (size_t k = 0; k < symbols.size() && !moved; ++k)
        {
            TRect r;
            symbols[k]->Ops().GetBounds (*symbols[k], r);
            moved = r != before[k];
        }
    }
    // The staves make room for symbols that moved; nothing moved, nothing to space.
    if (!moved)
        return;
    if (auto* line = GetLine(); line != nullptr)
        if (auto* page = score->GetPage (line->GetPageIndex()))
            page->AutoSpaceStaves();
}
} // namespace kantorel
