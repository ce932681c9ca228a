#pragma once
// Walks over cells shared by the partner searches.

#include "items/ItemOps.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
// This cell, then every earlier one, accepting only an item of the type and staff-voice
// that ends in the asking cell; cellOut, when given, receives the cell of the result.
template <class Accept>
CBarItem* SearchCellsBack (CTrkBar& asking, int type, TStaffVoice pair, CTrkBar** cellOut, Accept&& accept)
{
    for (CTrkBar* cell = &asking; cell != nullptr; cell = cell->GetIndex() > 0 ? cell->Neighbour (-1) : nullptr)
    {
        CBarItem* c = nullptr;
        while (cell->NextItemOfType (c, type, pair))
            if (cell->GetIndex() + std::max (c->Ops().GetBarSpan (*c, kUnplacedContext), 0) == asking.GetIndex() &&
                accept (*c))
            {
                if (cellOut != nullptr)
                    *cellOut = cell;
                return c;
            }
    }
    return nullptr;
}
} // namespace kantorel
