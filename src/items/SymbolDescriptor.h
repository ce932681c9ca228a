#pragma once
// The symbol descriptor of a mark or symbol code: the glyph drawn when the mark's
// placement flag is set, the glyph otherwise, and the seven placement values the mark
// and symbol layout read. Codes 0-52, 70-82, 100-115 and 250-253 have one (250-253 take
// their glyph from the item); any other code has none.

#include "items/NoteMark.h"

namespace kantorel
{
// The descriptor of a code, or null for a code outside every table (codes read from
// files reach here: nothing outside the tables is read).
const TMarkRow* GetSymbolDescriptor (int code);
} // namespace kantorel
