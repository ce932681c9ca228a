#pragma once
// Handlers of the note, rest and tie-like kinds (raw notes 112, rests 128, notes 144,
// slurs 27, ties 30, tuplets 31); the type dispatch (ItemOps) answers these codes with them.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of one of the kinds above, or null for other codes.
const CItemOps* NoteFamilyOps (int code);

} // namespace kantorel
