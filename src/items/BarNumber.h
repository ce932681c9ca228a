#pragma once
// Bar-number items: how bar numbers are shown from their bar on (which track, at which
// bars, offsets, prefix, lettering, font, justification, position and enclosure). The
// item draws the number of whatever bar is the current bar.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CBarNumber : CBarItem
{
    // flags: bit 0 showEnclosure, bit 1 useChar, bit 2 doubleUp, bits 3-4 justification,
    //        bits 5-6 position.
    uint8_t numFlags;
    uint8_t track;     // track that shows the numbers
    uint8_t showType;  // at which bars a number is shown
    uint8_t startChar; // first letter of lettered numbering
    int16_t hOffset;   // page units
    int16_t vOffset;   // hundredths of a staff space
    int16_t numberOffset;
    int16_t textWidth; // width of the text as the layout measured it; not stored in files
    int16_t interval;
    int8_t prefix0;
    int8_t prefix1;
    TFontDesc font;
    TEnclosure enclosure;

    static constexpr int kCode = ItemType::kBarNumber;
    static constexpr int kSize = 54;

    bool ShowsEnclosure() const { return (numFlags & 0x01) != 0; }
    bool UsesChar() const { return (numFlags & 0x02) != 0; }
    bool DoublesUp() const { return (numFlags & 0x04) != 0; }
    int Justification() const { return (numFlags >> 3) & 0x03; }
    int Position() const { return (numFlags >> 5) & 0x03; }
    void SetUseChar (bool on) { SetFlag (0x02, on); }
    void SetDoubleUp (bool on) { SetFlag (0x04, on); }
    void SetJustification (int j) { numFlags = (uint8_t) ((numFlags & ~0x18) | ((j & 3) << 3)); }
    void SetPosition (int p) { numFlags = (uint8_t) ((numFlags & ~0x60) | ((p & 3) << 5)); }

    // A new bar-number item with the defaults.
    void Init (const CItemContext& ctx);
    // Whether the current bar shows a number, and its text.
    bool ShowsNumberAtCurrentBar (const CItemContext& ctx) const;
    juce::String NumberText (const CItemContext& ctx) const;
    // The track that shows the numbers: track, clamped to the last track of the score.
    int ShownTrack (const CItemContext& ctx) const;
    // The lettering of n bars after the item's bar (bijective base 26 without doubleUp).
    static juce::String Letters (int n, int startChar, bool doubleUp);

    void Draw (CArtist&, const CItemContext& ctx);
    // Gives an interval below 1 the value 1 and measures the text of the current bar.
    void LayOut (const CItemContext& ctx);
    void Edit (const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetSubtype() const { return showType; }
    void SetSubtype (int v) { showType = (uint8_t) v; }
    int GetColour() const { return colour; }
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetEndVoice (int v) { enclosure.thickness = (int16_t) v; }
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    // Older binary files (ItemLegacyLines.cpp): the stored body read field by field.
    void UpgradeLegacy();
    bool CanTranspose() const { return false; }
    bool IsTextBlock() const { return true; }
    TEnclosure* GetEnclosure() { return &enclosure; }
    void SetEnclosure (const TEnclosure& e) { enclosure = e; }
    void SetShowEnclosure (bool on) { SetFlag (0x01, on); }
    void SelectStaffContext() const;
    // Font sizes of files before version 1280 were larger.
    void ScaleLegacyFontSize (int fileVersion)
    {
        if (fileVersion < 1280)
            font.size = (int16_t) juce::roundToInt (font.size * 0.7);
    }

private:
    void SetFlag (uint8_t mask, bool on) { numFlags = (uint8_t) (on ? (numFlags | mask) : (numFlags & ~mask)); }
    // Font of the item for drawing (grow 2) or bounds (grow 1) under font type 1.
    void SelectFont (CArtist&, int groveGrowth, const CItemContext& ctx) const;
    TPoint TextOrigin (int width, const CItemContext& ctx) const;
};
#pragma pack(pop)

static_assert (sizeof (CBarNumber) == CBarNumber::kSize);
static_assert (std::is_trivially_copyable_v<CBarNumber>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CBarNumber, numFlags) == 20);
static_assert (offsetof (CBarNumber, hOffset) == 24);
static_assert (offsetof (CBarNumber, interval) == 32);
static_assert (offsetof (CBarNumber, font) == 36);
static_assert (offsetof (CBarNumber, enclosure) == 42);
#pragma GCC diagnostic pop
} // namespace kantorel
