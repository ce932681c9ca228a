/*
 * Declares the packed records for graphic items and fixes their byte layout at compile time.
 * CGraphic holds the start and end anchors, pen, flags and playback data; the rounded rectangle
 * and the curve append fields of their own, while the other shapes add only code. None of the
 * methods is virtual, so a shape redeclares a method to replace it, and the version that runs
 * depends on the static type at the call. Drawing therefore starts in CGraphic::Draw, which hands
 * over to DrawThroughHandler instead of calling DrawSegment directly. The assertions at the end
 * stop the build when a field moves.
 */
#pragma once
// Graphic items: free shapes anchored to a bar position (rectangle, rounded rectangle,
// oval, line with optional arrowheads, curve through two inner points, wedge). CGraphic is
// the common record; each shape is a small struct of its own code.

#include "items/BarItem.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "items/Playback.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)
// Packing caps member alignment at 2 bytes, so wider members get no padding beyond that. Fields
// run on from the 20 bytes of CBarItem, and the derived shapes append theirs from byte 76.
struct CGraphic : CBarItem
{
    // grFlags: bit 0 opaque, bit 1 start arrow, bit 2 end arrow, bit 3 stretchable,
    //          bit 4 flipHorizontal, bit 5 useEndStaff.
    uint8_t shape; // 0 rectangle, 1 rounded rectangle, 2 oval, 3 line, 4 curve, 5 wedge
    uint8_t grFlags;
    int16_t penStyle; // renderer line style
    // Stored as an integer count of sixteenths, so a width of 0.25 is held as 4 and 1.5 as 24.
    int16_t penWidth; // sixteenths; 0 = no outline
    int16_t startHOffset, startVOffset;
    int16_t endBar; // bars from the start bar to the end bar
    int16_t endSlot;
    int16_t endHOffset, endVOffset;
    int16_t endStaff; // staves below the item's staff
    // Takes up bytes 40 to 43 so that playback starts at 44. A new field can use this room without
    // moving what follows.
    uint8_t spare[4];
    TPlayback playback;

    static constexpr int kCode = ItemType::kGraphic;
    static constexpr int kFirstShapeCode = ItemType::kGraphicRect;
    static constexpr int kLastShapeCode = ItemType::kGraphicWedge;
    static constexpr int kSize = 76;
    static constexpr uint8_t kOpaque = 0x01, kStartArrow = 0x02, kEndArrow = 0x04, kStretchable = 0x08,
                             kFlipHorizontal = 0x10, kUseEndStaff = 0x20;

    // With a mask of several bits this is true as soon as one of them is set.
    bool HasFlag (uint8_t f) const { return (grFlags & f) != 0; }
    // Leaves the other bits alone: with grFlags 0x06, clearing kStartArrow gives 0x06 & ~0x02 =
    // 0x04, so the end arrow stays.
    void SetFlag (uint8_t f, bool on) { grFlags = (uint8_t) (on ? (grFlags | f) : (grFlags & ~f)); }
    // The pen width code of the renderer: 0.25 -> 1, 0.5 -> 2, 0.75 -> 3, else whole + 3.
    static int PenWidthCode (int penWidth);

    void InitDefaults();
    void Draw (CArtist& a, const CItemContext& ctx) { DrawThroughHandler (a, ctx); }
    void Edit (const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetSubtype() const { return shape; }
    // Changes the shape byte and nothing else. It adds no room for the fields of a larger shape: a
    // curve needs 84 bytes, a plain CGraphic has 76.
    void SetSubtype (int v) { shape = (uint8_t) v; }
    int ComputeSize() const;
    int GetOffsetX() const { return startHOffset; }
    int GetOffsetY() const { return startVOffset; }
    // This and the other int setters narrow with a plain cast and do not clamp, so callers must
    // pass values within -32768 to 32767.
    void SetOffsetX (int v) { startHOffset = (int16_t) v; }
    void SetOffsetY (int v) { startVOffset = (int16_t) v; }
    int GetBarSpan (const CItemContext& ctx) const { return endBar; }
    void SetBarSpan (int v) { endBar = (int16_t) v; }
    int GetEndSlot() const { return endSlot; }
    void SetEndSlot (int v) { endSlot = (int16_t) v; }
    int GetEndOffsetX() const { return endHOffset; }
    void SetEndOffsetX (int v) { endHOffset = (int16_t) v; }
    int GetEndOffsetY() const { return endVOffset; }
    void SetEndOffsetY (int v) { endVOffset = (int16_t) v; }
    void SetEndPos (int barDelta, int slotValue);
    int GetEndStaff() const { return endStaff; }
    // Does not touch kUseEndStaff; the flag has to be set separately through SetFlag.
    void SetEndStaff (int v) { endStaff = (int16_t) v; }
    void SetPenWidth (int v) { penWidth = (int16_t) v; }
    void Drag (TDragContext&, const CItemContext& ctx);
    void Nudge (int dx, int dy, const CItemContext& ctx);
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    int GetAnchorData (TPlayback& out) const
    {
        out = playback;
        return 1;
    }
    void SetAnchorData (const TPlayback& in) { playback = in; }
    // Bit 0x04 of the playback flags marks velValue as in use; without it the result is -1. The
    // index k has no influence.
    int GetMidiVelocity (int k) const { return (playback.flags & 0x04) != 0 ? playback.velValue : -1; }
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;

    // The shape's own operations: fill a rectangle with the shape, and its four corners.
    void FillShape (CArtist&, const TRect& r) const;
    int GetCorners (TPoint* corners, const CItemContext& ctx) const;

protected:
    void DrawThroughHandler (CArtist&, const CItemContext& ctx);
    int HandleSize (const CItemContext& ctx) const;
    void DrawCornerHandles (CArtist&, const TRect& r, const CItemContext& ctx) const;
};

struct CGrRect : CGraphic
{
    static constexpr int kCode = ItemType::kGraphicRect;
};

struct CGrOval : CGraphic
{
    static constexpr int kCode = ItemType::kGraphicOval;
};

struct CGrRndRect : CGraphic
{
    int16_t radius;
    static constexpr int kCode = ItemType::kGraphicRoundRect;
    // Hides the 76 of CGraphic, adding 2 bytes for radius. Code that takes kSize from the base
    // type would leave the radius out.
    static constexpr int kSize = 78;
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
};

struct CGrLine : CGraphic
{
    static constexpr int kCode = ItemType::kGraphicLine;
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    THit HitBounds (TPoint, const CItemContext& ctx) const;
};

struct CGrCurve : CGraphic
{
    // Two inner points, each split over both arrays: point i is midSlot[i] with midVOffset[i].
    int16_t midSlot[2];
    int16_t midVOffset[2];
    static constexpr int kCode = ItemType::kGraphicCurve;
    static constexpr int kSize = 84;
    void SetMidPoint (int index, int slotValue, int vOffset);
    TPoint GetMidPoint (int index, const CItemContext& ctx) const; // in drawing units
    void Drag (TDragContext&, const CItemContext& ctx);
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    int GetCorners (TPoint* corners, const CItemContext& ctx) const;
};

struct CGrWedge : CGraphic
{
    static constexpr int kCode = ItemType::kGraphicWedge;
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
};
#pragma pack(pop)

static_assert (sizeof (CGraphic) == CGraphic::kSize);
static_assert (sizeof (CGrRndRect) == CGrRndRect::kSize);
static_assert (sizeof (CGrCurve) == CGrCurve::kSize);
// Lines and wedges must stay free of data members, because they share the size of the common
// record.
static_assert (sizeof (CGrLine) == CGraphic::kSize && sizeof (CGrWedge) == CGraphic::kSize);
// Being trivially copyable lets a record be copied as raw bytes; a virtual method or a member such
// as a string would break this.
static_assert (std::is_trivially_copyable_v<CGrCurve>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// These offsets catch a reordering that leaves the total size unchanged. The warning is silenced
// around them because the structs inherit data and so are not standard layout.
static_assert (offsetof (CGraphic, shape) == 20);
static_assert (offsetof (CGraphic, endSlot) == 32);
static_assert (offsetof (CGraphic, playback) == 44);
static_assert (offsetof (CGrRndRect, radius) == 76);
static_assert (offsetof (CGrCurve, midVOffset) == 80);
#pragma GCC diagnostic pop
} // namespace kantorel
