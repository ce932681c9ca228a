/*
 * Hands out the process's single selection state; a zero velocityMin in the note filter also
 * resets the find settings.
 */
#include "model/SelectionState.h"

namespace kantorel
{
namespace
{
SelectionStateData selectionState;
}

void SelectionStateData::EnsureFilterDefaults()
{
    if (noteFilter.velocityMin == 0)
    {
        noteFilter = TNoteFilterSettings{};
        find = TFindSettings{};
    }
}

SelectionStateData& SelectionState() { return selectionState; }
} // namespace kantorel
