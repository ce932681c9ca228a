#pragma once
// Ottavas: the octave sign ("8va", "8vb", "15ma" ...) at the start of a passage with an
// optional dotted or dashed line and end hook up to the passage's end. On each following
// system the number is repeated in parentheses, each piece with its own offsets.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)
struct COttava : CBarItem
{
    // ottFlags: bit 0 dashed, bit 1 showVA, bit 2 showBrackets, bit 3 courtesy,
    //           bits 6-7 type (0 octave up, 1 down, 2 two up, 3 two down).
    uint8_t ottFlags;
    uint8_t pad;
    int16_t vOffset;     // first system, hundredths of a space from the staff
    int16_t lineVOffset; // kept in files only
    int16_t pitchOffset; // semitones the notes under the sign sound
    int16_t endSlot;
    int16_t endClock;
    int16_t endBar; // measures from the start measure to the end measure
    int16_t lineXOffsets[16];
    int16_t lineVOffsets[16];

    static constexpr int kCode = ItemType::kOttava;
    static constexpr int kSize = 98;
    static constexpr uint8_t kDashed = 0x01, kShowVA = 0x02, kShowBrackets = 0x04, kCourtesy = 0x08;
    // Hit parts.
    static constexpr int kNumber = 1, kEndHook = 2, kFirstPiece = 200;

    bool HasFlag (uint8_t f) const { return (ottFlags & f) != 0; }
    void SetFlag (uint8_t f, bool on) { ottFlags = (uint8_t) (on ? (ottFlags | f) : (ottFlags & ~f)); }
    int OttavaType() const { return (ottFlags >> 6) & 0x03; }
    // Sets the type and the pitch offset that goes with it.
    void SetOttavaType (int t);
    static int PitchOffsetOfType (int t);
    // The music glyph of the sign.
    uint16_t Glyph() const;

    int GetSegmentVOffset (int piece) const;
    void SetSegmentVOffset (int piece, int value);
    void SetAllSegmentVOffsets (int value);

    void Draw (CArtist&, const CItemContext& ctx);
    // Draws piece k of the sign: 0 on the start system, k on the k-th following system.
    void DrawPiece (CArtist&, int piece, const CItemContext& ctx);
    void Edit (const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const { GetPartBounds (out, 0, ctx); }
    // Hit part 0 the whole sign, 1 the number, 2 the end hook, on the piece of the system
    // being drawn.
    void GetPartBounds (TRect& out, int part, const CItemContext& ctx) const;
    void PieceBounds (TRect& out, int part, int piece, const CItemContext& ctx) const;
    bool IntersectsRect (const TRect& r, const CItemContext& ctx) const;
    int GetBarSpan (const CItemContext& ctx) const { return endBar; }
    void SetBarSpan (int v) { endBar = (int16_t) v; }
    int GetEndSlot() const { return endSlot; }
    void SetEndSlot (int v) { endSlot = (int16_t) v; }
    void SetEndPos (int barDelta, int slotValue);
    // An end beyond the score's last bar is set to slot 1023 of the last bar.
    void PullBackEnd (const CItemContext& ctx);
    void LayOut (const CItemContext& ctx) { PullBackEnd (ctx); }
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    // Hit test of piece k.
    THit HitPiece (TPoint, int piece, const CItemContext& ctx) const;
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);

private:
    bool IsDragged() const;
    // The start, end and height of a piece; a piece whose passage goes on in a later
    // system ends at the right edge of its own (endsHere false).
    void Positions (int piece, int& startX, int& endX, int& y, const CItemContext& ctx, bool* endsHere = nullptr) const;
};
#pragma pack(pop)

static_assert (sizeof (COttava) == COttava::kSize);
static_assert (std::is_trivially_copyable_v<COttava>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (COttava, vOffset) == 22);
static_assert (offsetof (COttava, endBar) == 32);
static_assert (offsetof (COttava, lineXOffsets) == 34);
static_assert (offsetof (COttava, lineVOffsets) == 66);
#pragma GCC diagnostic pop
} // namespace kantorel
