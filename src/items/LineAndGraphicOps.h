#pragma once
// The handlers of the kinds of this family: bar numbers (10), glissandi (21), ottavas
// (25), bends (33), barres (34), pedal lines (35), groups (36), harp pedals (38), endings
// (50), graphic shapes (64-70) and pictures (80). The type dispatch of ItemOps answers these codes
// with them.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of one of this family's codes; null for any other code.
const CItemOps* LineAndGraphicOps (int code);

} // namespace kantorel
