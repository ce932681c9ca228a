/*
 * Saves a chord-suffix record to XML and loads it back, its elements lying in one variable-length
 * run at the record's tail. Writing is bounded by the room the record's size gives, while reading
 * fills the elements first and then derives both count and size from what it stored.
 */
#include "items/Suffix.h"

#include "settings/FontXml.h"
#include "util/Xml.h"

namespace kantorel
{
// Whole elements that fit after the 52-byte head: a size of 94 gives 42 / 14 = 3, and a size below
// the head gives 0 rather than a negative count.
int CSuffix::ElementRoom() const
{
    return std::max (0, ((int) size - kElementsOffset) / (int) sizeof (TSuffixElement));
}

void CSuffix::WriteXml (XmlOut& e) const
{
    CScoreItem::WriteXml (e);
    e.setAttribute ("uniqueID", uniqueID);
    e.setAttribute ("upperRoot", upperRoot);
    e.setAttribute ("numElements", numElements);
    e.setAttribute ("numPitches", numPitches);
    e.setAttribute ("scaleBits", scaleBits);
    auto* list = e.createNewChildElement ("Elements");
    // The stored count may exceed the room, so the smaller of the two keeps the loop inside the
    // record.
    const int n = std::min ((int) numElements, ElementRoom());
    for (int i = 0; i < n; ++i)
    {
        const auto& el = Elements()[i];
        auto* child = list->createNewChildElement ("element");
        child->setAttribute ("hOffset", el.hOffset);
        child->setAttribute ("vOffset", el.vOffset);
        child->setAttribute ("eIndex", el.eIndex);
        XmlSetItemFontAttribute (*child, "xOffset", el.font);
    }
}

void CSuffix::ReadXml (const XmlNode& e)
{
    CScoreItem::ReadXml (e);
    uniqueID = (int16_t) XmlGetInt (e, "uniqueID", uniqueID, -32768, 32767);
    upperRoot = (uint8_t) XmlGetInt (e, "upperRoot", upperRoot, 0, 255);
    numPitches = (uint8_t) XmlGetInt (e, "numPitches", numPitches, 0, 255);
    scaleBits =
        XmlGetInt (e, "scaleBits", scaleBits, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    const int announced = XmlGetInt (e, "numElements", numElements, 0, 255);
    int n = 0;
    if (auto* list = XmlFindChild (e, "Elements"))
    {
        for (auto* child : list->getChildWithTagNameIterator ("element"))
        {
            if (n >= announced || n >= 255)
                break;
            auto& el = Elements()[n];
            el.hOffset = (int16_t) XmlGetInt (*child, "hOffset", el.hOffset, -32768, 32767);
            el.vOffset = (int16_t) XmlGetInt (*child, "vOffset", el.vOffset, -32768, 32767);
            el.eIndex = (uint8_t) XmlGetInt (*child, "eIndex", el.eIndex, 0, 255);
            XmlGetItemFontAttribute (*child, "xOffset", el.font);
            ++n;
        }
    }
    numElements = (uint8_t) n;
    // Set last, so ElementRoom() doesn't reflect the new elements until here. No elements still
    // gives 66 bytes, since SizeFor counts at least one; 255 give 3622, which fits in 16 bits.
    size = (int16_t) SizeFor (n);
}
} // namespace kantorel
