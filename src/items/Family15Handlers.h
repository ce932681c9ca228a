#pragma once
// The handlers of the kinds of this family (bar numbers, endings, graphic shapes,
// pictures, harp pedals). The type table of ItemOps.cpp answers the bar-item base for
// these codes until it registers them; until then the family's own code and its callers
// reach the kinds' handlers through Family15Ops, which falls back to ItemOps for every
// other code.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of one of this family's codes; null for any other code.
const CItemOps* Family15ItemOps (int code);

// The handler of the record's code: this family's own, else ItemOps.
const CItemOps& Family15Ops (const CScoreItem& item);
} // namespace kantorel
