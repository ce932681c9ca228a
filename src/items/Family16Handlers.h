#pragma once
// The handlers of the jump, lyric, multi-measure rest, symbol, text, page-text and
// hit-point kinds, and one-item XML through them. The handler table of ItemOps answers
// the bar-item base for these codes until it consults Family16Handler; the readers and
// writers here do so already.

#include "items/ItemOps.h"
#include "items/ItemScratch.h"

namespace kantorel
{
// The handler of one of this family's codes (12, 13, 22, 24, 29, 39, 48, 49, 51); null
// for other codes.
const CItemOps* Family16Handler (int code);

// The family's handler for its codes, ItemOps(code) for any other.
const CItemOps& Family16Ops (int code);

// ReadItemXml / WriteItemXml with this family's handlers: the record reads its own
// attributes and its size becomes its computed size (never beyond the scratch record).
juce::Result ReadFamily16ItemXml (const juce::XmlElement& element, TItemScratch& scratch);
std::unique_ptr<juce::XmlElement> WriteFamily16ItemXml (const CScoreItem& item);
} // namespace kantorel
