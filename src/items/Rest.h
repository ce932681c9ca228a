#pragma once
// Rests: the rhythm part with a vertical position and four line flags; marks follow
// the 26-byte fixed part directly.

#include "items/RawHead.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CRest : CRawHead
{
    int8_t sPos;       // staff position, half spaces, 0 = middle line
    uint8_t lineFlags; // bit 0 slurIn, bit 1 slurOut, bit 2 bendIn, bit 3 bendOut

    static constexpr int kFixedPart = 26;
    static constexpr uint8_t kSlurIn = 0x01;
    static constexpr uint8_t kSlurOut = 0x02;
    static constexpr uint8_t kBendIn = 0x04;
    static constexpr uint8_t kBendOut = 0x08;

    // SMuFL glyph of a rest of the duration index.
    static uint16_t Glyph (int index);

    int GetSPos() const { return sPos; }
    void SetSPos (int v) { sPos = (int8_t) juce::jlimit (-128, 127, v); }
    bool HasLine (uint8_t bit) const { return (lineFlags & bit) != 0; }
    void SetLine (uint8_t bit, bool on) { lineFlags = (uint8_t) (on ? (lineFlags | bit) : (lineFlags & ~bit)); }
    // The position the glyph is drawn at: even, a whole rest two positions higher.
    int GetDrawnSPos() const;

    int ComputeSize() const { return CRawHead::ComputeSize(); }
    // A nudge moves the rest by the vertical steps (staff positions, up positive); a
    // horizontal step moves its slot as for any item.
    void Nudge (int dx, int dy, const CItemContext& ctx);
    void Draw (CArtist& artist, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    bool HitTest (TPoint p, const CItemContext& ctx) const;
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e) { ReadXmlInto (e, kMaxItemSize); }
    void ReadXmlInto (const XmlNode& e, int room);
};
#pragma pack(pop)
static_assert (sizeof (CRest) == CRest::kFixedPart);
static_assert (std::is_trivially_copyable_v<CRest>);
} // namespace kantorel
