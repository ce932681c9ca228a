#pragma once
// The handlers of the chord, hairpin, dynamic, expression, guitar-frame and suffix
// records. The base handler table (ItemOps) still gives the bare bar item's handler for
// these codes; until it points at these, readers and writers of these kinds go through
// Family14Ops, which answers ItemOps for every other code.

#include "items/ItemOps.h"

namespace kantorel
{
// The handler of a code of this family, else ItemOps (code).
const CItemOps& Family14Ops (int code);
// True for the codes this family handles: 14, 17, 19, 20, 37 and 40.
bool IsFamily14Code (int code);

// Reads an item element into the scratch record like ReadItemXml, dispatching this
// family's codes to their own readers.
juce::Result ReadFamily14ItemXml (const juce::XmlElement& element, struct TItemScratch& scratch);
// Writes an item element like WriteItemXml, through Family14Ops.
std::unique_ptr<juce::XmlElement> WriteFamily14ItemXml (const CScoreItem& item);
// Revives a record by its code with this family's defaults (ConstructItemByType).
CScoreItem* ConstructFamily14Item (int code, CScoreItem* record, int room);
} // namespace kantorel
