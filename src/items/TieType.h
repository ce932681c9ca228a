#pragma once
// The tie-like base: every item that runs from one point of the score to another and is
// drawn as a curve, bracket or line between the two (ties, slurs, tuplets and the bend
// family). Its end lies `endBar` measures later at `endSlot`; the shape of each class is
// its list of points (GetShapePoints) and how they are drawn (DrawShape).

#include "items/BarItem.h"
#include "util/Xml.h"

namespace kantorel
{
class CArtist;
struct TScorePos;

// Where a moved tie-like item ends: measure index, slot, offsets and staff of its end.
struct TSpanEnd
{
    int bar = 0;
    int slot = 0;
    int hOffset = 0;
    int vOffset = 0;
    int staff = 0;
};

#pragma pack(push, 2)
struct CTieType : CBarItem
{
    uint8_t dirStaves;   // bit 0 above, bit 1 unused, bits 2-4 startStaff, bits 5-7 endStaff
    uint8_t pitchRhythm; // bit 0 isRhythmic, bits 1-7 pitch
    int16_t startSPos;
    int16_t endSPos;
    int16_t endBar;  // measures from the start measure to the end; -1 draws no handles
    int16_t endSlot; // 0-1023, 1024 = the right edge of the measure
    int16_t startHOffset;
    int16_t startVOffset;
    int16_t endHOffset;
    int16_t endVOffset;
    uint8_t style;    // 0 solid, 1 dashed, 2 dotted
    uint8_t penWidth; // 0 = the class default

    static constexpr int kMaxShapePoints = 1024;
    static constexpr int kEndHandle = 100;

    struct TOffsets
    {
        int startH = 0, startV = 0, endH = 0, endV = 0;
    };

    bool AboveBit() const { return (dirStaves & 1) != 0; }
    // Older binary files (ItemLegacyClasses.cpp): flags in the present bit order, fields in
    // machine order, offsets in present units, two bytes opened for the line style.
    void UpgradeLegacy();
    void SetAboveBit (bool on) { dirStaves = (uint8_t) (on ? (dirStaves | 1) : (dirStaves & ~1)); }
    int GetStartStaff() const { return (dirStaves >> 2) & 7; }
    void SetStartStaff (int s) { dirStaves = (uint8_t) ((dirStaves & ~0x1c) | ((s & 7) << 2)); }
    int GetEndStaff() const { return (dirStaves >> 5) & 7; }
    void SetEndStaff (int s) { dirStaves = (uint8_t) ((dirStaves & ~0xe0) | ((s & 7) << 5)); }
    bool IsRhythmicLine() const { return (pitchRhythm & 1) != 0; }
    void SetRhythmicLine (bool on) { pitchRhythm = (uint8_t) (on ? (pitchRhythm | 1) : (pitchRhythm & ~1)); }
    int GetPitch() const { return pitchRhythm >> 1; }
    void SetPitch (int p) { pitchRhythm = (uint8_t) ((pitchRhythm & 1) | ((p & 0x7f) << 1)); }

    // Fields of the bar-item interface.
    int GetEndSlot() const { return endSlot; }
    void SetEndSlot (int v) { endSlot = (int16_t) v; }
    int GetBarSpan (const CItemContext& ctx) const { return endBar; }
    void SetBarSpan (int v) { endBar = (int16_t) v; }
    int GetEndSPos() const { return endSPos; }
    void SetEndSPos (int v) { endSPos = (int16_t) v; }
    void SetSPos (int v) { startSPos = (int16_t) v; }
    void SetEndPos (int barDelta, int slot)
    {
        endBar = (int16_t) barDelta;
        endSlot = (int16_t) slot;
    }
    void SetPenWidth (int v) { penWidth = (uint8_t) v; }
    void SetStaff (int s)
    {
        CBarItem::SetStaff (s);
        SetStartStaff (s);
    }
    bool IsCrossStaff() const
    {
        return GetStartStaff() != CBarItem::GetStaff() || GetEndStaff() != CBarItem::GetStaff();
    }
    bool IsLineItem() const { return true; }
    bool HasEndPoint() const { return true; }
    void MoveOffsetBy (int dx, int dy)
    {
        startHOffset = (int16_t) (startHOffset + dx);
        startVOffset = (int16_t) (startVOffset + dy);
        endVOffset = (int16_t) (endVOffset + dy);
    }

    // Staff position of the start (0) or end (1).
    int GetLineSPos (int end, const CItemContext& ctx) const;
    // The end as drawn: an end beyond the last measure is the right end of this measure.
    int EffectiveEndBar (const CItemContext& ctx) const;
    int EffectiveEndSlot (const CItemContext& ctx) const;
    // Stores the pulled-back end in the record.
    void ClampEndToScore (const CItemContext& ctx);

    // Class-specific parts, dispatched by the type code.
    TOffsets GetOffsets (const CItemContext& ctx) const;
    // Whether a slur, tie or tuplet carries part-only corrections (drawn in this colour in
    // a part view).
    bool HasPartOffsets() const;
    static constexpr uint32_t kPartOffsetColour = 0xFF4682B4;
    bool IsAbove() const;
    void SetAbove (bool above);
    int GetShapePoints (TPoint* points, const CItemContext& ctx) const;
    void DrawShape (CArtist& artist, const TPoint* points, int count, const CItemContext& ctx);

    // Makes the staff of the item's track in the current system the staff it measures
    // against.
    void SelectStaff (const CItemContext& ctx) const;
    // Moves the item from the source position to the target (measure, clock, slot, staff
    // and start offsets), into the target measure's cell when that differs; the end keeps
    // its distance in measures and its slot. The moved record becomes target.item; false
    // (item left in place) when the target cell cannot take it.
    bool MoveTo (TScorePos& source, TScorePos& target, const CItemContext& ctx);
    // The same with the end placed on its own (a drop of the item's first and last points).
    bool MoveSpan (TScorePos& source, TScorePos& target, const TSpanEnd& end, const CItemContext& ctx);

    // After a drag: clears the deleted flag; when the drag moved the start, the end or
    // the whole item (or Ctrl was held) of a class that moves by dropping, outside a part
    // view, both ends are snapped to staff positions of their staves, the remainders
    // becoming the vertical offsets, and the offsets are corrected until the shape's
    // first and last points lie where they were dropped.
    void DropAt (TDragContext& c, const CItemContext& ctx);
    // Whether a drop of this drag re-places the item (the checks of DropAt).
    bool DropReplaces (const TDragContext& c, const CItemContext& ctx) const;
    // Moves each end's whole staff positions from its vertical offset into its staff
    // position, the drawn ends staying where they are.
    void SnapEndsToStaff (const CItemContext& ctx);
    // Steps the four offsets one unit at a time until the first and last shape points are
    // no longer on the wrong side of the given points (those before the drop).
    void CorrectDropOffsets (TPoint first, TPoint last, const CItemContext& ctx);

    // Start and end anchors in drawing units (ties use their own rule).
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    // Draws the shape and, when selected and not printing, its handles.
    void DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx);
    void Draw (CArtist& artist, const CItemContext& ctx)
    {
        ClampEndToScore (ctx);
        DrawSegment (artist, IsSelected(), ctx);
    }
    // Index of the shape point within the tolerance of the point, or -1.
    int HitTestPoint (TPoint p, const CItemContext& ctx) const;
    // Classes that follow their end note on a drop, and that keep the end's own height.
    bool LinksEndNote() const { return true; }
    bool KeepsEndHeight() const { return true; }
    // False when a note of the item's staff and voice lies from its slot up to its end;
    // without one the item is marked deleted (with doDelete) and the answer is true.
    bool CheckEndNote (bool doDelete, const CItemContext& ctx);
    // Steps the four end offsets by dx and -dy hundredths of a space, each until its
    // drawn position moves.
    void Nudge (int dx, int dy, const CItemContext& ctx);
    bool HitTest (TPoint p, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    bool IntersectsRect (const TRect& r, const CItemContext& ctx) const;
    // The tolerance of hit tests: two points in drawing units, at most 6.
    int HitTolerance (const CItemContext& ctx) const;

    void WriteTieXml (XmlOut& e) const;
    void ReadTieXml (const XmlNode& e);
};
#pragma pack(pop)

static_assert (sizeof (CTieType) == 40);
static_assert (std::is_trivially_copyable_v<CTieType>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CTieType, dirStaves) == 20);
static_assert (offsetof (CTieType, startSPos) == 22);
static_assert (offsetof (CTieType, endSlot) == 28);
static_assert (offsetof (CTieType, style) == 38);
#pragma GCC diagnostic pop

// Page units (1/1200 inch at 100 %) to drawing units of the current context.
float PageToDrawing (const CScoreItem& item, float v, const CItemContext& ctx);
} // namespace kantorel
