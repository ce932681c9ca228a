#pragma once
// Multi-measure rests (type code 39, element "MultiRest"): in the first measure of a run
// of empty measures shown as one, the thick bar with its end strokes, the count above the
// staff, optionally the range of measure numbers, or "Tacet" for a run of the whole score.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CMultiRest : CBarItem
{
    static constexpr int kCode = ItemType::kMultiRest;
    static constexpr int kFixedSize = 26;
    static constexpr uint8_t kIsJazz = 0x01;
    static constexpr uint8_t kShowRange = 0x02;
    static constexpr uint8_t kShowBelow = 0x04;
    static constexpr uint8_t kEndCapMask = 0x18;
    static constexpr int kEndCapShift = 3;
    static constexpr uint8_t kHideMain = 0x20;

    uint8_t restFlags;
    uint8_t pctWidth; // 10..100; 0: the score's default
    int16_t hOffset;  // the margin on each side, recomputed with the anchor points
    int16_t vOffset;  // of the range text, hundredths of a space

    bool HasFlag (uint8_t mask) const { return (restFlags & mask) != 0; }
    void SetFlag (uint8_t mask, bool on) { restFlags = (uint8_t) (on ? restFlags | mask : restFlags & ~mask); }
    int GetEndCap() const { return (restFlags & kEndCapMask) >> kEndCapShift; }
    void SetEndCap (int v) { restFlags = (uint8_t) ((restFlags & ~kEndCapMask) | ((v << kEndCapShift) & kEndCapMask)); }
    // The run covers every measure of the score.
    bool IsTacet (const CItemContext& ctx) const;
    // Computes the anchor points and stores the margin in hOffset.
    void ComputeAnchors (TPoint& start, TPoint& end, const CItemContext& ctx);

    // ---- item operations
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    void BeginDrag (TDragContext&) {}
    void Drag (TDragContext& c, const CItemContext& ctx);
    void Draw (CArtist& a, const CItemContext& ctx);
    // Stores the margin in hOffset and drops hideMain from a rest whose range is not shown.
    void LayOut (const CItemContext& ctx);
    void Remove (const CItemContext&) {}
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
    void UpgradeLegacy();

private:
    // The range text's anchor: its centre x and baseline.
    TPoint RangeAnchor (TPoint start, TPoint end, int textHeight, const CItemContext& ctx) const;
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CMultiRest>);
static_assert (sizeof (CMultiRest) == CMultiRest::kFixedSize);
} // namespace kantorel
