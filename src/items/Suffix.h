#pragma once
// A chord-suffix definition: the pitches of a chord and how its suffix is drawn, as a
// list of elements each with its offsets and font. A score object (never in a cell) kept
// by the chord-suffix tables and the chord-symbol library.

#include "items/ItemTypes.h"
#include "items/ScoreItem.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)

struct TSuffixElement
{
    int16_t hOffset;
    int16_t vOffset;
    TFontDesc font; // "xOffset" in XML
    uint8_t eIndex; // which part of the suffix the element shows
    uint8_t unused[3];
};

struct CSuffix : CScoreItem
{
    static constexpr int kType = ItemType::kSuffix;
    static constexpr int kFixedSize = 66;
    static constexpr int kElementsOffset = 52;

    int16_t uniqueID;
    uint8_t upperRoot;
    uint8_t numElements;
    uint8_t numPitches;
    uint8_t spare1[3];
    int32_t scaleBits;
    uint8_t spare2[28];
    TSuffixElement first; // further elements follow

    TSuffixElement* Elements() { return &first; }
    const TSuffixElement* Elements() const { return &first; }
    // Elements the record really holds (its size can be smaller than numElements says).
    int ElementRoom() const;
    static int SizeFor (int elements)
    {
        return kElementsOffset + (int) sizeof (TSuffixElement) * std::max (1, elements);
    }

    int ComputeSize() const { return SizeFor (numElements); }
    void WriteXml (XmlOut&) const;
    // The record must stand in a scratch record: it grows to the elements read, which are
    // the "element" children present (at most 255), whatever "numElements" says.
    void ReadXml (const XmlNode&);
};

#pragma pack(pop)

static_assert (sizeof (TSuffixElement) == 14);
static_assert (sizeof (CSuffix) == CSuffix::kFixedSize);
static_assert (std::is_trivially_copyable_v<CSuffix>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CSuffix, uniqueID) == 12);
static_assert (offsetof (CSuffix, scaleBits) == 20);
static_assert (offsetof (CSuffix, first) == CSuffix::kElementsOffset);
#pragma GCC diagnostic pop
} // namespace kantorel
