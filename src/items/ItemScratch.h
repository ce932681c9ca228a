#pragma once
// Reading and writing one item as an XML element. The readers revive each element in a
// scratch record of the largest record size, then copy it into its buffer.

#include "items/BarItem.h"
#include "util/Xml.h"

#include <memory>

namespace kantorel
{
struct TItemScratch
{
    alignas (8) uint8_t bytes[kMaxItemSize];

    CBarItem* Item() { return reinterpret_cast<CBarItem*> (bytes); }
    // Zeroes the record and makes it an end marker.
    void Reset();
};

// Revives the element in the scratch record: the kind comes from "status" (from the
// element name when "status" is absent), the record reads its attributes and its size
// becomes its computed size. An element whose kind is unknown, out of the table, the end
// marker or a model object gives a deleted bare record and a failed result that names it;
// the record is never left larger than the scratch record.
juce::Result ReadItemXml (const XmlNode& element, TItemScratch& scratch);

// The element of an item, named by its type name; null for kinds without a name.
XmlTreePtr WriteItemXml (const CScoreItem& item);
} // namespace kantorel
