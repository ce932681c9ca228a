#pragma once
// Bends: the guitar bend line of the tie family from a start note to an end note with a
// variable list of mid points, a kind that selects the shape and an amount shown as a
// text ("1/2", "Full" ...). Barres, groups and pedal lines reuse its record.

#include "items/ItemTypes.h"
#include "items/TieType.h"
#include "items/ItemContext.h"
#include "items/TieType.h"
#include "util/Xml.h"
#include "items/Playback.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
#pragma pack(push, 2)
// A point behind the bend's fixed part.
struct TBendPoint
{
    int8_t bar;    // bars after the item's bar
    int8_t amount; // amount index, negative = downward
    int16_t slot;  // relative to the item's slot
    int16_t vOffset;
    int16_t txHOffset;
    int16_t txVOffset;
};

struct CBend : CTieType
{
    // Hit parts of the amount texts: kTextPart for the end's, kTextPart + k for point k's.
    static constexpr int kTextPart = 1000;
    int8_t bendKind;      // shape; 32 = plain line (slide)
    int8_t amount;        // index into the amount table, negative = downward
    int16_t numMidPoints; // points behind the fixed part
    uint8_t usesPitchBend;
    uint8_t reserved;
    int16_t txHOffset;
    int16_t txVOffset;
    TPlayback playback;
    int16_t partOffsets[4]; // start x, start y, end x, end y in a linked part score

    static constexpr int kCode = ItemType::kBend;
    static constexpr int kFixedSize = 90;
    static constexpr int kPointSize = 10;
    static constexpr int kSlide = 32;
    static constexpr int kAmountCount = 13;
    static constexpr int kMaxAmount = 12;
    static constexpr int kEditCommand = 13059;

    // The text of an amount index (negative: with a leading "-"); out-of-range indices give "".
    static juce::String AmountText (int amount);
    // The most points a record of this kind can hold behind `fixedSize` bytes.
    static int MaxPoints (int fixedSize);

    TBendPoint* GetPoint (int i);
    const TBendPoint* GetPoint (int i) const;
    int PointCount() const; // numMidPoints, bounded by the record's size
    int GetPointSlot (int i) const;
    void SetPointSlot (int i, int slotValue);
    void SetFirstPoint (const TBendPoint& p);

    // Tie-family one-liners of the bend record.
    int GetSubtype() const { return bendKind; }
    void SetSubtype (int v) { bendKind = (int8_t) v; }
    bool CanCopy() const { return bendKind != kSlide; }
    bool MovesOnDrop() const { return bendKind != kSlide; }
    bool SkipsDropCorrection() const { return true; }
    void SetEndVoice (int v) { reserved = (uint8_t) v; }

    void Edit (const CItemContext& ctx);
    int ComputeSize() const { return (PointCount() + 9) * kPointSize; }
    // Older binary files (ItemLegacyLines.cpp): the tie-family conversion, the fields and
    // points in machine order and present units, the playback record opened for files
    // before 4.0; a point count past the record is TError 3.
    void UpgradeLegacy();
    void UpgradeLegacyData (int version);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    void Draw (CArtist&, const CItemContext& ctx);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void DrawShape (CArtist&, const TPoint* points, int count, const CItemContext& ctx);
    // The key points of the line (start, mid points, end); returns their count.
    int GetLineEnds (TPoint* points, const CItemContext& ctx) const;
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    // Offsets as drawn: with the part-score offsets when a linked part score is shown.
    TOffsets GetDrawOffsets (const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const { return HitBounds (p, ctx); }
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void InitAtCursor (const TScorePos&);
    void MarkDeleted (const CItemContext& ctx);
    void Delete (const CItemContext& ctx) { MarkDeleted (ctx); }
    int GetAnchorData (TPlayback& out) const;
    void SetAnchorData (const TPlayback& in) { playback = in; }
    void SyncPartner (CBarItem& partner);
    // Takes the part offsets of another item of its type, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);

    // The amount of a hit part: 0 and numMidPoints + 1 the item's own, k = 1..n point
    // k - 1, -(k + 2) point k; null for parts without an amount.
    int8_t* PartAmount (int part);
    int GetPartAmount (int part) const;
    // Sets a part's amount; a hit of the start handle (hit part 0) edits only its own.
    void SetPartAmount (int hitPart, int part, int value);
    // A drag or nudge step of the hit part's amount by dy.
    void StepAmount (int hitPart, int dy);
    // The menu of the 13 amount texts, ids 1..13, the entry of `current` ticked (a negative
    // amount ticks none).
    static juce::PopupMenu MakeAmountMenu (int current);
    // Shows the amount menu of a part at the rectangle's top-left; the chosen index, or -1
    // when dismissed.
    int ShowAmountMenu (TRect at, int part) const;
    // Draws an amount text at (x, y) with the current font.
    static void DrawAmount (CArtist&, int x, int y, int amount);

    // Reads the points ("BendPt<i>" children) of a file of fileVersion (0: the current
    // one), bounded by the children present and by maxPoints.
    void ReadPointsXml (const XmlNode&, int maxPoints, int fileVersion);

protected:
    // The start every cursor set-up shares: a cleared record of type `code` at the
    // cursor's voice, clock, slot and staff, with the cursor's kind.
    void InitAtCursorAs (const TScorePos&, int code);
    // Reads and writes the points ("BendPt<i>" children), bounded by the children present
    // and by the room of a record of `fixedSize` bytes.
    void WritePointsXml (XmlOut&) const;
    void ReadBendXml (const XmlNode&, int fixedSize);
    // The element in two steps, so that a derived record's own attributes can go
    // between them: the attributes, then the playback and point children.
    void WriteBendXml (XmlOut& e) const
    {
        WriteBendAttributes (e);
        WriteBendChildren (e);
    }
    void WriteBendAttributes (XmlOut&) const;
    void WriteBendChildren (XmlOut&) const;
};
#pragma pack(pop)

static_assert (sizeof (TBendPoint) == 10);
static_assert (sizeof (CBend) == CBend::kFixedSize);
static_assert (std::is_trivially_copyable_v<CBend>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CBend, bendKind) == 40);
static_assert (offsetof (CBend, numMidPoints) == 42);
static_assert (offsetof (CBend, txHOffset) == 46);
static_assert (offsetof (CBend, playback) == 50);
static_assert (offsetof (CBend, partOffsets) == 82);
#pragma GCC diagnostic pop
} // namespace kantorel
