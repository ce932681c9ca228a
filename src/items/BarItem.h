#pragma once
// The bar item: the base of every record stored in a cell's buffer. A bare bar item of
// type 255 is the end marker of every buffer.

#include "items/ScoreItem.h"
#include "util/Xml.h"

#include <functional>

namespace kantorel
{
#pragma pack(push, 2)

struct CBarItem : CScoreItem
{
    // flags1: bit 0 class-specific (changed), bits 1-3 staff, bits 4-7 part-alteration id.
    // flags2: bit 0 selected, bit 1 deleted, bit 2 transient, bit 3 mute, bit 4 hidden,
    //         bits 5-7 voice.
    uint8_t flags1;
    uint8_t flags2;
    int16_t clock;     // position in the bar, 480 per quarter note
    int16_t slot;      // horizontal position in 1/1024 of the bar's width
    uint8_t colour;    // 0 = colour of the voice, else palette index + 1
    int8_t playOffset; // clocks added to the clock when playing

    static constexpr uint8_t kChangedBit = 0x01;
    static constexpr uint8_t kStaffMask = 0x0e;
    static constexpr int kStaffShift = 1;
    static constexpr uint8_t kAlterMask = 0xf0;
    static constexpr int kAlterShift = 4;
    static constexpr uint8_t kSelectedBit = 0x01;
    static constexpr uint8_t kDeletedBit = 0x02;
    static constexpr uint8_t kTransientBit = 0x04;
    static constexpr uint8_t kMuteBit = 0x08;
    static constexpr uint8_t kHiddenBit = 0x10;
    static constexpr uint8_t kVoiceMask = 0xe0;
    static constexpr int kVoiceShift = 5;

    // Header fields, read and written through their masks.
    bool IsEndMarker() const { return type == kEndMarkerType; }
    bool IsChanged() const { return (flags1 & kChangedBit) != 0; }
    void SetChanged (bool on) { SetBits (flags1, kChangedBit, on); }
    int GetAlterId() const { return (flags1 & kAlterMask) >> kAlterShift; }
    void SetAlterId (int id) { flags1 = (uint8_t) ((flags1 & ~kAlterMask) | ((id << kAlterShift) & kAlterMask)); }
    bool IsTransient() const { return (flags2 & kTransientBit) != 0; }
    void SetTransient (bool on) { SetBits (flags2, kTransientBit, on); }
    bool IsHidden() const { return (flags2 & kHiddenBit) != 0; }
    void SetHidden (bool on) { SetBits (flags2, kHiddenBit, on); }
    int GetPlayOffset() const { return playOffset; }
    void SetPlayOffset (int clocks) { playOffset = (int8_t) clocks; }
    int GetClockField() const { return clock; }
    CBarItem* NextItem() { return static_cast<CBarItem*> (Next()); }

    // Runs the callback in the current system and then in each following system the
    // item's bar span reaches, until it answers true; gives that answer. The walk over
    // the following systems belongs to the layout of the score: until a score lays out
    // systems, the callback runs in the current system only.
    bool ForEachSystem (const std::function<bool (CBarItem&)>& callback);

    // Base behaviour of the bar item (see ItemOperations.h for the whole list).
    void DrawAll (CArtist&, const CItemContext& ctx);
    void Select (int part) { SetSelectedBit (true); }
    void SelectAll() { SetSelectedBit (true); }
    void Deselect (int part);
    void DeselectAll() { Deselect (kWholeItem); }
    void SetSelected (bool on) { SetSelectedBit (on); }
    bool IsSelected() const { return (flags2 & kSelectedBit) != 0; }
    bool IsDeleted() const { return (flags2 & kDeletedBit) != 0; }
    bool IsMuted() const { return (flags2 & kMuteBit) != 0; }
    void SetMuted (bool on) { SetBits (flags2, kMuteBit, on); }
    int GetVoice() const { return (flags2 & kVoiceMask) >> kVoiceShift; }
    void SetVoice (int v) { flags2 = (uint8_t) ((flags2 & ~kVoiceMask) | ((v << kVoiceShift) & kVoiceMask)); }
    int GetStaff() const { return (flags1 & kStaffMask) >> kStaffShift; }
    void SetStaff (int s) { flags1 = (uint8_t) ((flags1 & ~kStaffMask) | ((s << kStaffShift) & kStaffMask)); }
    int GetClock() const { return clock; }
    void SetClock (int c) { clock = (int16_t) c; }
    int GetSlot() const { return slot; }
    void SetSlot (int s) { slot = (int16_t) s; }
    void SetSlotRaw (int s) { slot = (int16_t) s; }
    void SetColour (int c) { colour = (uint8_t) c; }
    int GetPlayClock() const { return clock + playOffset; }
    int GetColour() const;
    THit HitTest (TPoint, const CItemContext& ctx) const;
    bool IntersectsRect (const TRect&, const CItemContext& ctx) const;
    bool OverlapsRect (const TRect&, const CItemContext& ctx) const;
    void Invalidate (const CItemContext& ctx) const;
    TStaffVoice GetStaffVoice() const { return {GetStaff(), GetVoice()}; }
    int GetStaffVoiceIndex() const { return GetStaff() * 8 + GetVoice(); }
    bool IsInStaffVoice (TStaffVoice pair) const { return pair == GetStaffVoice(); }
    int GetEndSlot() const;
    int GetStartClock() const { return clock; }
    int GetEndClock() const { return clock; }
    int GetEndBar (int& bar, int& end, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void Nudge (int dx, int dy, const CItemContext& ctx);
    bool CanAlign (const CItemContext& ctx) const;
    bool IsAlive() const { return !IsDeleted(); }
    bool IsFree() const { return true; }
    bool CanTranspose() const { return true; }
    bool CanCopy() const { return true; }
    bool CanDelete (const CItemContext& ctx) const { return true; }
    bool IsInBar() const { return true; }
    float ScaleSize (float v, const CItemContext& ctx) const;
    int ComputeSize() const;
    void InitItem (int voice, int clock, int slot);
    void InitAtCursor (const TScorePos&);
    void SelectStaffContext() const {}
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx) {}
    void DrawParentheses (CArtist&, int x1, int x2, int y, float size, bool large) {}
    void Delete (const CItemContext& ctx);
    void MarkDeleted() { SetBits (flags2, kDeletedBit, true); }
    void MarkDeleted (const CItemContext&) { MarkDeleted(); }
    THit HitBounds (TPoint, const CItemContext& ctx) const;
    void SetPartSelected (int part, bool on) { SetSelectedBit (on); }
    bool IsPartSelected (int part) const { return IsSelected(); }
    bool IsCrossStaff() const { return GetStaff() != 0; }
    // Hidden items count as visible while the view of ctx shows hidden items.
    bool IsVisible (const CItemContext& ctx) const;
    // Moves the record into the cell of the target's measure at its clock and slot (the
    // original marked deleted); the moved copy, or null when that cell cannot take it.
    CBarItem* MoveToCell (TScorePos& target, const CItemContext& ctx);
    bool MoveTo (TScorePos& source, TScorePos& target, const CItemContext&) { return false; }
    void MoveOffsetBy (int dx, int dy);
    void MoveTextBy (int dx, int dy);
    void SetCue (bool on);
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    void MarkSpanDirty() const {}
    void DrawAnchorLine (CArtist&, int x, int y) {}
    void ReadLegacyFlags (const uint8_t* oldRecord, int oldSize);
    bool IsSameVoiceAndAlteration (const CBarItem& other) const;
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    // The header and bar-item share of an element's attributes, walked once.
    void ReadBarAttributes (const TItemAttributes&);

private:
    void SetSelectedBit (bool on) { SetBits (flags2, kSelectedBit, on); }
    static void SetBits (uint8_t& byte, uint8_t mask, bool on)
    {
        byte = (uint8_t) (on ? (byte | mask) : (byte & ~mask));
    }
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CBarItem>);
static_assert (sizeof (CBarItem) == kBarItemHeaderSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CBarItem, flags1) == 12);
static_assert (offsetof (CBarItem, flags2) == 13);
static_assert (offsetof (CBarItem, clock) == 14);
static_assert (offsetof (CBarItem, slot) == 16);
static_assert (offsetof (CBarItem, colour) == 18);
static_assert (offsetof (CBarItem, playOffset) == 19);
#pragma GCC diagnostic pop

// Writes a bare end marker (size 20, type 255, every other byte 0) at the address.
CBarItem* WriteEndMarker (void* at, int clock = 0);
} // namespace kantorel
