#pragma once
// Barres: a guitar barre of the bend family: an optional partial-barre fraction, a style
// letter with the fret in Roman numerals, and a line to the barre's end with an optional
// end bracket.

#include "items/Bend.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CBarre : CBend
{
    uint8_t fretByte;   // bits 3-7 fret (0..31)
    uint8_t barreFlags; // bit 0 showBrackets, bit 1 showText, bits 2-4 lineType, bits 5-7 style

    static constexpr int kCode = ItemType::kBarre;
    static constexpr int kSize = 92;
    static constexpr int kEditCommand = 0x3301;

    int Fret() const { return fretByte >> 3; }
    void SetFret (int f) { fretByte = (uint8_t) ((fretByte & 0x07) | ((f & 0x1f) << 3)); }
    bool ShowsBrackets() const { return (barreFlags & 0x01) != 0; }
    bool ShowsText() const { return (barreFlags & 0x02) != 0; }
    int LineType() const { return (barreFlags >> 2) & 0x07; }
    int Style() const { return (barreFlags >> 5) & 0x07; }
    void SetShowBrackets (bool on) { barreFlags = (uint8_t) (on ? (barreFlags | 1) : (barreFlags & ~1)); }
    void SetShowText (bool on) { barreFlags = (uint8_t) (on ? (barreFlags | 2) : (barreFlags & ~2)); }
    void SetLineType (int t) { barreFlags = (uint8_t) ((barreFlags & ~0x1c) | ((t & 7) << 2)); }
    void SetStyle (int s) { barreFlags = (uint8_t) ((barreFlags & ~0xe0) | ((s & 7) << 5)); }

    // The style letter and the fret in Roman numerals ("CXIV" for style 2, fret 14).
    static juce::String Text (int style, int fret);
    // The partial fraction p/q of an amount; false for none.
    static bool Fraction (int amount, int& p, int& q);

    void Edit (const CItemContext& ctx);
    int ComputeSize() const { return kSize; }
    // Older binary files (ItemLegacyLines.cpp): the bend fields, then the fret and flag
    // bytes from their stored places and bit order.
    void UpgradeLegacy();
    void Draw (CArtist&, const CItemContext& ctx);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void DrawShape (CArtist&, const TPoint* points, int count, const CItemContext& ctx);
    // A barre within one bar is given its least length of 80 slots.
    void LayOut (const CItemContext& ctx);
    int GetLineEnds (TPoint* points, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const { return HitBounds (p, ctx); }
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx);
    void InitAtCursor (const TScorePos&);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
};
#pragma pack(pop)

static_assert (sizeof (CBarre) == CBarre::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CBarre, fretByte) == 90);
#pragma GCC diagnostic pop
} // namespace kantorel
