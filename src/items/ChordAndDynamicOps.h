#pragma once
// The handlers of the chord, hairpin, dynamic, expression, guitar-frame and suffix
// records; the type dispatch (ItemOps) answers these codes with them.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of a code of this family (14, 17, 19, 20, 37, 40); null for other codes.
const CItemOps* ChordAndDynamicOps (int code);

// True for the codes this family handles.
bool IsChordOrDynamicCode (int code);
} // namespace kantorel
