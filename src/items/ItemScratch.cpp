/*
 * Converts one bar item between its record bytes and an XML element. Reading settles the type code
 * first, builds a record of that kind in the scratch buffer, and only then lets the kind's handler
 * read the attributes and compute the size. Writing asks the same per-kind handler for the element
 * name and content.
 */
#include "items/ItemScratch.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
namespace
{
bool IsModelObjectCode (int code)
{
    return code >= 0 && code <= 8;
}
} // namespace

void TItemScratch::Reset()
{
    std::memset (bytes, 0, sizeof (bytes));
    WriteEndMarker (bytes);
}

juce::Result ReadItemXml (const XmlNode& element, TItemScratch& scratch)
{
    scratch.Reset();
    const juce::String tag = element.getTagName();
    int code = -1;
    juce::String problem;
    if (element.hasAttribute ("status"))
    {
        // Read as 64 bits and clamped before narrowing, so a huge status cannot wrap into a listed
        // code: 4294967312 would otherwise become 16, a beam. Both limits lie outside the table
        // and fail below.
        int64_t value = -1;
        if (!ParseInteger (element.getStringAttribute ("status"), value))
            problem = "Item <" + tag + "> has an unreadable status \"" + element.getStringAttribute ("status") + "\"";
        else
            code = (int) juce::jlimit<int64_t> (-1, 1 << 20, value);
    }
    else
    {
        code = TypeCodeOfName (tag);
        if (code < 0)
            problem = "Unknown item type \"" + tag + "\"";
    }

    if (problem.isEmpty())
    {
        if (!IsListedType (code))
            problem = "Unknown item type code " + juce::String (code) + " in <" + tag + ">";
        else if (code == kEndMarkerType || IsModelObjectCode (code))
            problem = "Item <" + tag + "> of type " + juce::String (code) + " cannot stand in a cell";
    }

    CBarItem* item = scratch.Item();
    if (problem.isNotEmpty())
    {
        ConstructItemByType (-1, item, kMaxItemSize);
        return juce::Result::fail (problem);
    }

    ConstructItemByType (code, item, kMaxItemSize);
    // The handler is picked by the type stored in the record, so construction must come first.
    const auto& ops = item->Ops();
    ops.ReadXml (*item, element);
    const int fixed = std::max (FixedSizeOfType (*item), (int) kBarItemHeaderSize);
    // The size is computed after the attributes are in, then rounded up to even: 45 becomes 46.
    const int computed = juce::jlimit (fixed, (int) kMaxItemSize, ops.ComputeSize (*item));
    item->SetSize (std::min ((computed + 1) & ~1, (int) kMaxItemSize));
    return juce::Result::ok();
}

XmlTreePtr WriteItemXml (const CScoreItem& item)
{
    const auto& ops = item.Ops();
    const juce::String name = ops.GetTypeName (item);
    if (name.isEmpty())
        return nullptr;
    auto element = XmlTree::Make (name);
    XmlTreeOut out (*element);
    ops.WriteXml (item, out);
    return element;
}
} // namespace kantorel
