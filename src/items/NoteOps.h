#pragma once
// Handlers of the note, rest and tie-like kinds (raw notes 112, rests 128, notes 144,
// slurs 27, ties 30, tuplets 31). The handler table of ItemOps takes them through
// NoteFamilyOps; KindOps is the dispatch that record code of these kinds calls.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of one of the kinds above, or null for other codes.
const CItemOps* NoteFamilyOps (int code);

// The handler of a code: this family's, else the table's.
inline const CItemOps& KindOps (int code)
{
    if (auto* ops = NoteFamilyOps (code))
        return *ops;
    return ItemOps (code);
}
} // namespace kantorel
