/*
 * Holds the single TSymbolServices object and walks the drawing context's track cell by cell for
 * the next item like a given one.
 */
#include "model/SymbolServices.h"

#include "items/ItemOps.h"
#include "model/DrawContext.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
TSymbolServices symbolServices;
}

TSymbolServices& SymbolServices()
{
    return symbolServices;
}

int NextOfSameTypeBar (const CBarItem& item)
{
    auto* cell = DrawContext().cell;
    if (cell == nullptr || ! cell->Items().Contains (&item))
        return -1;
    const auto pair = item.Ops().GetStaffVoice (item);
    // IsLast is asked before every step, so Neighbour is never called past the track's end.
    for (auto* next = cell->IsLast() ? nullptr : cell->Neighbour (1); next != nullptr;
         next = next->IsLast() ? nullptr : next->Neighbour (1))
    {
        CBarItem* cursor = nullptr;
        if (next->NextItemOfType (cursor, item.type, pair))
            return next->GetIndex();
    }
    return -1;
}
} // namespace kantorel
