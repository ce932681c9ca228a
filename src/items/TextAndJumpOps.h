#pragma once
// The handlers of the jump, lyric, multi-measure rest, symbol, text, page-text and
// hit-point kinds; the type dispatch (ItemOps) answers these codes with them.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of one of this family's codes (12, 13, 22, 24, 29, 39, 48, 49, 51); null
// for other codes.
const CItemOps* TextAndJumpOps (int code);

} // namespace kantorel
