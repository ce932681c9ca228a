#pragma once
// Small fixtures of the note, rest and tie-like tests: a scratch record revived by code
// and elements parsed from text.

#include "support/CheckedXmlOut.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/NoteOps.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kantorel::test
{
inline XmlTreePtr ParseXml (const juce::String& text)
{
    return XmlTree::FromText (text);
}

// A zeroed scratch record revived as the kind of `code`.
template <class T> T& Fresh (TItemScratch& scratch, int code)
{
    scratch.Reset();
    ConstructItemByType (code, scratch.Item(), kMaxItemSize);
    return *reinterpret_cast<T*> (scratch.bytes);
}

// Reads an element into a scratch record of its kind through the kind's handler.
inline CBarItem& ReadInto (TItemScratch& scratch, int code, const XmlNode& e)
{
    auto& item = Fresh<CBarItem> (scratch, code);
    const auto& ops = ItemOps (code);
    ops.ReadXml (item, e);
    item.SetSize (ops.ComputeSize (item));
    return item;
}

// Writes an item through its kind's handler.
inline XmlTreePtr WriteOut (const CScoreItem& item)
{
    const auto& ops = ItemOps (item.type);
    auto e = XmlTree::Make (ops.GetTypeName (item));
    test::WriteChecked (*e, [&] (XmlOut& out) { ops.WriteXml (item, out); });
    return e;
}
} // namespace kantorel::test
