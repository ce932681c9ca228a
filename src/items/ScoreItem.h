#pragma once
// The packed score item record: every object of a score starts with this header and is
// copied byte for byte. Behaviour that differs per kind goes through the handler of the
// record's type code (ItemOps.h); the methods here are the base behaviour that the
// handler calls when a kind does not refine an operation.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "items/DragState.h"
#include "items/DragTaskMaker.h"
#include "items/Hit.h"
#include "items/ItemAttributes.h"
#include "items/StaffVoice.h"
#include "util/Xml.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>

namespace kantorel
{
class CArtist;
class CChunkReader;
class CItemContext;
class CItemOps;
struct TDragContext;
struct TFontStorage;
struct TPlayback;
struct CBarItem;
struct TFontDesc;
struct TScorePos;
struct TSettingsRecord;

using TPoint = juce::Point<int>;
using TRect = juce::Rectangle<int>;

// A value held to the range of a stored 16-bit field.
inline int16_t Clamp16 (int v) { return (int16_t) juce::jlimit (-32768, 32767, v); }
// A 16-bit value with its two bytes swapped (the big-endian fields of older files).
inline int16_t Swap16 (int16_t v)
{
    const auto u = (uint16_t) v;
    return (int16_t) (uint16_t) ((u >> 8) | (u << 8));
}
// True when both coordinate distances are at most t (a handle's square).
inline bool Near (TPoint p, TPoint q, int t) { return std::abs (p.x - q.x) <= t && std::abs (p.y - q.y) <= t; }

// True when both coordinate distances are at most min(tolerance, 6).
inline bool IsPointNear (TPoint a, TPoint b, int tolerance)
{
    const int t = std::min (tolerance, 6);
    return std::abs (a.y - b.y) <= t && std::abs (a.x - b.x) <= t;
}

constexpr int kRecordHeaderSize = 12;  // reserved slot, size, type, scale
constexpr int kBarItemHeaderSize = 20; // record header + bar-item fields
constexpr int kMaxItemSize = 8192;     // the scratch record of the readers
constexpr int kEndMarkerType = 255;
constexpr int kWholeItem = -32767; // part index meaning the whole item or all heads

// A glyph to draw at a point with an unscaled size (DrawGlyphScaled).
struct TGlyphRecord
{
    juce::juce_wchar glyph = 0;
    int x = 0;
    int y = 0;
    float size = 0.0f;
};

// The span over which the playback scheduler applies an item's playback record.
struct TPlaybackSpan
{
    int bar = 0;
    int voice = 0;
    int slot = 0;
    int startClock = 0;
    int endClock = 0;
};

#pragma pack(push, 2)

// The frame drawn around text-like items, embedded in their records.
struct TEnclosure
{
    uint8_t kind; // 0 rectangle, 1 rounded, 2 ellipse, 3 none, 4 glyph border, 5-10 lines
    uint8_t unused;
    int16_t widthMargin;
    int16_t heightMargin;
    int16_t xOffset;
    int16_t yOffset;
    int16_t thickness;
};

struct CScoreItem
{
    uint8_t reserved[8]; // kept zero; counted in the size
    int16_t size;        // bytes of the whole record
    uint8_t type;        // type code
    uint8_t scalePct;    // drawing scale in percent, 0 means 100

    // Header fields and the next record of a packed block.
    int GetSize() const { return size; }
    int GetType() const { return type; }
    int GetScale() const { return scalePct; }
    void SetSize (int s) { size = (int16_t) s; }
    void SetType (int t) { type = (uint8_t) t; }
    void SetScale (int s) { scalePct = (uint8_t) s; }
    void Init (int t, int s)
    {
        SetType (t);
        SetSize (s);
    }
    CScoreItem* Next() { return reinterpret_cast<CScoreItem*> (reinterpret_cast<uint8_t*> (this) + size); }
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*> (this); }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*> (this); }

    // The handler of this record's type code.
    const CItemOps& Ops() const;

    // The colour an item draws in: the selection colour when selected, the highlight
    // colour in highlight mode, the voice colour of the item (part -1) or of the part
    // when the score colours voices, else black.
    juce::Colour DrawColourFor (bool selected, int part, const CItemContext& ctx) const;

    // Base behaviour of the overridable operations (ItemOperations.h lists them).
    void Clear(); // within the record's size, at most the largest record
    void FreeData() {}
    void Draw (CArtist&, const CItemContext& ctx) {}
    void DrawAll (CArtist&, const CItemContext& ctx);
    // The enclosure's shape around the box from topLeft to bottomRight: grown by its
    // margins, shifted by its offsets, with its line thickness.
    void DrawEnclosure (CArtist&, TPoint topLeft, TPoint bottomRight, const TEnclosure&, const CItemContext& ctx);
    void Select (int part) {}
    void SelectAll() {}
    void Deselect (int part) {}
    void DeselectAll();
    void Edit (const CItemContext& ctx) {}
    void SetDrawColour (CArtist&, bool selected, int part) {}
    void ResetDrawColour (CArtist&) {}
    void SetSelected (bool) {}
    void SetClock (int) {}
    bool IsSelected() const { return false; }
    bool IsDeleted() const { return false; }
    bool CopyTo (void* destination) const;
    CScoreItem* Clone() const;
    THit HitTest (TPoint, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    void GetPartBounds (TRect& out, int part, const CItemContext& ctx) const { out = {}; }
    bool IntersectsRect (const TRect&, const CItemContext& ctx) const;
    int GetOutline (TPoint* points, const CItemContext& ctx) const;
    bool OverlapsRect (const TRect&, const CItemContext& ctx) const;
    void Invalidate (const CItemContext& ctx) const;
    void InvalidateLinked() {}
    int ComputeSize() const;
    int GetSubtype() const { return 0; }
    void GrowSize (int delta) { size = (int16_t) (size + delta); }
    int64_t GetDataSize() const { return size; }
    juce::String GetTypeName() const;
    int GetClock() const { return 0; }
    int GetPlayClock() const { return 0; }
    int GetSlot() const { return 0; }
    int GetPartCount() const { return 1; }
    int GetColour() const { return 0; }
    bool HasSelection() const;
    int GetOffsetX() const { return 0; }
    int GetOffsetY() const { return 0; }
    int GetBarSpan (const CItemContext& ctx) const { return 0; }
    int GetEndSlot() const { return 0; }
    int GetEndOffsetX() const { return 0; }
    int GetEndOffsetY() const { return 0; }
    void SetOffsetX (int) {}
    void SetOffsetY (int) {}
    void SetBarSpan (int) {}
    void SetEndSlot (int) {}
    void SetExtra (int) {}
    void SetEndVoice (int) {}
    int GetExtra() const { return 0; }
    void SetColour (int) {}
    TStaffVoice GetStaffVoice() const { return {}; }
    int GetStaffVoiceIndex() const { return 0; }
    void SetSubtype (int) {}
    TDragTaskPtr NewDragTask (const THit& hit);
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx) {}
    void DropAt (TDragContext&, const CItemContext& ctx) {}
    void Nudge (int dx, int dy, const CItemContext& ctx) {}
    void ApplySettings (const TSettingsRecord&) {}
    bool CanAlign (const CItemContext&) const { return false; }
    void ReadLegacyHead (CChunkReader&) {}
    void ReadLegacyBody (CChunkReader&) {}
    void ReadLegacy (CChunkReader&) {}
    void UpgradeLegacy() {}
    void UpgradeLegacyData (int fileVersion) {}
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    // The header's share of an element's attributes, for levels that walk them once.
    void ReadItemAttributes (const TItemAttributes&);
    void RemapFonts (const TFontStorage&) {}
    bool SendsController (int) const { return false; }
    bool IsFree() const { return false; }
    bool CanTranspose() const { return false; }
    bool IsTextKind1() const { return false; }
    bool IsTextKind2() const { return false; }
    bool CanCopy() const { return false; }
    bool CanDelete (const CItemContext& ctx) const { return false; }
    bool IsAlive() const { return false; }
    bool IsSameKind (const CScoreItem& other) const;
    bool IsLineItem() const { return false; }
    bool HasEndPoint() const { return false; }
    bool UsesReference (int) const { return false; }
    bool HasReference() const { return false; }
    int GetReference() const { return 0; }
    void SetReference (int) {}
    int DrawGlyphScaled (CArtist&, const TGlyphRecord&, const CItemContext& ctx);
    float ScaleSize (float v, const CItemContext& ctx) const;
    float UnscaleSize (float v, const CItemContext& ctx) const;
    int ToPixels (float v, const CItemContext& ctx) const;
    int FromPixels (int n, const CItemContext& ctx) const;
    float ToPixelsF (float v, const CItemContext& ctx) const;
    bool IsTextBlock() const { return false; }
    void SetTextFont (int) {}
    void SetTextStyle (int) {}
    void SetTextSize (int) {}
    void SetTextAlign (int) {}
    void SetTextFlags (int) {}
    int GetTextFont() const { return 0; }

    // Base behaviour, at record level, of the operations that bar items give meaning to.
    void InitDefaults() {}
    bool IsMuted() const { return false; }
    void SetMuted (bool) {}
    int GetVoice() const { return 0; }
    void SetVoice (int) {}
    int GetStaff() const { return 0; }
    void SetStaff (int) {}
    void SetSlot (int) {}
    void SetSlotRaw (int) {}
    bool IsInStaffVoice (TStaffVoice sv) const { return sv == GetStaffVoice(); }
    int GetStartClock() const { return 0; }
    int GetEndClock() const { return 0; }
    int GetEndBar (int& bar, int& end, const CItemContext& ctx) const
    {
        bar = end = 0;
        return 0;
    }
    bool IsInBar() const { return false; }
    void InitItem (int voice, int clock, int slot) {}
    void InitAtCursor (const TScorePos&) {}
    void SelectStaffContext() const {}
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx) {}
    void DrawParentheses (CArtist&, int x1, int x2, int y, float size, bool large) {}
    void Delete (const CItemContext& ctx) {}
    void MarkDeleted() {}
    void MarkDeleted (const CItemContext&) {}
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return {}; }
    void SetPartSelected (int part, bool on) {}
    bool IsPartSelected (int part) const { return false; }
    bool IsCrossStaff() const { return false; }
    bool IsVisible (const CItemContext&) const { return true; }
    CBarItem* MoveToCell (TScorePos&, const CItemContext& ctx) { return nullptr; }
    bool MoveTo (TScorePos& source, TScorePos& target, const CItemContext&) { return false; }
    void MoveOffsetBy (int dx, int dy) {}
    void MoveTextBy (int dx, int dy) {}
    void SetCue (bool) {}
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    void MarkSpanDirty() const {}
    void DrawAnchorLine (CArtist&, int x, int y) {}
    void ReadLegacyFlags (const uint8_t* old, int oldSize) {}
    bool OpenGap (int position, int n, int room);
    void FindPartner() {}
    void SyncPartner (CBarItem&) {}
    void CopyPartOffsets (const CBarItem*) {}
    void ApplyPartAlteration (const CBarItem*) {}
    void FixChildFlip() {}
    void Remove (const CItemContext& ctx);
    void SetEndOffsetX (int) {}
    void SetEndOffsetY (int) {}
    void SetEndPos (int barDelta, int endSlot) {}
    int GetEndStaff() const { return 0; }
    void SetEndStaff (int) {}
    bool IsMeasureBound() const { return true; }
    bool IsOfKind (int paletteKind) const { return false; }
    bool IsSelectable() const { return true; }
    bool IsWholeClick() const { return true; }
    void OnKeyChange (int interval, int mode, const CItemContext& ctx) {}
    void OnClefChange (int fromKey, int toKey, int flag) {}
    void OnTranspose() {}
    void OnMoved (int track, const CItemContext& ctx) {}
    void ResetLayout() {}
    // Vertical collision avoidance of symbols: whether the item takes part, and its own
    // vertical offset for it (hundredths of a space), cleared or moved.
    bool CanRepel() const { return false; }
    void ResetRepelOffset() {}
    void AddRepelOffset (int) {}
    // Stores what the item's drawing derives from its surroundings (an extender's reach,
    // a measured box, an end pulled back to the last measure); the cell's layout step
    // runs it with the cell's item context installed. Drawing itself only reads.
    void LayOut (const CItemContext& ctx) {}
    void DeselectHead (int head) {}
    int FindStaff() const { return 0; }
    int GetValue() const { return 0; }
    void SetValue (int) {}
    int GetMidiController() const { return -1; }
    void SetMidiController (int) {}
    int GetMidiControllerValue() const { return -1; }
    void SetMidiControllerValue (int) {}
    int GetMidiVelocity (int k) const { return -1; }
    int GetAnchorData (TPlayback&) const { return 0; }
    void SetAnchorData (const TPlayback&) {}
    int GetPlaybackSpan (TPlaybackSpan&, const CItemContext&) const { return 0; }
    float SetScaledFont (CArtist&, const TFontDesc&) { return 0.0f; }
    void SetFont (const TFontDesc&) {}
    void SetPenWidth (int) {}
    uint8_t* GetFirstMark() { return nullptr; }
    bool IsRehearsalMark() const { return false; }
    bool IsBarMarkerText() const { return false; }
    bool SortsAfter (const CBarItem&) const { return false; }
    bool IsTrackItem() const { return true; }
    bool IsOnPage (int page) const { return false; }
    void Flip (const CItemContext& ctx) {}
    bool HasStartLink() const { return false; }
    bool HasEndLink() const { return false; }
    void SetStartLink (bool) {}
    void SetEndLink (bool) {}
    void AddDragShift (int dx, int dy) {}
    void ClearDragShift() {}
    bool MovesOnDrop() const { return true; }
    bool SkipsDropCorrection() const { return false; }
    bool IsSameVoiceAndAlteration (const CBarItem&) const;
    int GetSPos() const { return 0; }
    void SetSPos (int) {}
    int GetEndSPos() const { return 0; }
    void SetEndSPos (int) {}
    int GetStartStaff() const;
    void SetStartStaff (int v);
    int GetEndClockOffset() const { return 0; }
    void SetEndClockOffset (int) {}
    TEnclosure* GetEnclosure() { return nullptr; }
    void SetEnclosure (const TEnclosure&) {}
    void SetShowEnclosure (bool) {}
    TPoint GetTextOrigin (const CItemContext& ctx) const { return {}; }
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CScoreItem>);
static_assert (sizeof (TEnclosure) == 12);
static_assert (sizeof (CScoreItem) == kRecordHeaderSize);
static_assert (alignof (CScoreItem) == 2);
static_assert (offsetof (CScoreItem, size) == 8);
static_assert (offsetof (CScoreItem, type) == 10);
static_assert (offsetof (CScoreItem, scalePct) == 11);
static_assert (offsetof (TEnclosure, widthMargin) == 2);
static_assert (offsetof (TEnclosure, thickness) == 10);

// A record allocated on its own (Clone); free it with FreeItem.
void FreeItem (CScoreItem* item);
struct TItemFree
{
    void operator() (CScoreItem* item) const { FreeItem (item); }
};
using TItemPtr = std::unique_ptr<CScoreItem, TItemFree>;

// The enclosure's XML attributes "enclType", "enclBounds" and "enclThickness".
void WriteEnclosureXml (const TEnclosure&, XmlOut&);
void ReadEnclosureXml (TEnclosure&, const XmlNode&);

// The frame rectangle of DrawEnclosure's first step, before line thickness and kind.
TRect EnclosureFrame (const CScoreItem& item, TPoint topLeft, TPoint bottomRight, const TEnclosure&,
                      const CItemContext& ctx);
} // namespace kantorel
