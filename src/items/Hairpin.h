#pragma once
// The crescendo / decrescendo wedge: from its bar position to an end a number of bars
// later, optionally opening and closing again (messa di voce) or shown as a text with a
// dashed line, with up to three attached dynamics and seven playback values spread
// evenly over its span.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CHairpin : CBarItem
{
    static constexpr int kType = ItemType::kHairpin;
    static constexpr int kSize = 132;
    static constexpr int kTextBytes = 32;

    uint8_t useText;
    uint8_t reserved1;
    uint8_t isBoth;
    uint8_t allVoices;
    uint8_t hasDash;
    uint8_t reserved2;
    int16_t type;     // 0 crescendo, 1 decrescendo
    int16_t playType; // 0 velocity, 1 controller
    int16_t vOffset;
    int16_t topVOffset;
    int16_t botVOffset;
    int16_t endBar;
    int16_t endSlot;
    int16_t startHOffset;
    int16_t endHOffset;
    int16_t controller;
    int16_t values[7];
    TFontDesc font;
    char text[kTextBytes];
    int16_t dynType[3];
    int16_t dynHOffset[3];
    int16_t dynVOffset[3];
    int16_t repelHOffset;
    int16_t repelVOffset;
    int16_t childOffsets[5]; // start x, vertical, end x, top, bottom
    uint8_t reserved3[2];

    // Overrides.
    void InitDefaults();
    juce::String GetTypeName() const { return type == 0 ? "Crescendo" : "Decrescendo"; }
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetOutline (TPoint* points, const CItemContext& ctx) const;
    int GetSubtype() const { return type; }
    int GetOffsetX() const { return startHOffset; }
    void SetOffsetX (int v) { startHOffset = (int16_t) v; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    int GetBarSpan (const CItemContext& ctx) const { return endBar; }
    void SetBarSpan (int v) { endBar = (int16_t) v; }
    int GetEndSlot() const { return endSlot; }
    void SetEndSlot (int v) { endSlot = (int16_t) v; }
    int GetEndOffsetX() const { return endHOffset; }
    void SetEndOffsetX (int v) { endHOffset = (int16_t) v; }
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    int ComputeSize() const { return kSize; }
    // Older binary files (ItemLegacyLines.cpp): the stored body (78 bytes, 20 before 4.0)
    // read into the present fields, then the corrections of older versions.
    void UpgradeLegacy();
    void UpgradeLegacyData (int version);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void Draw (CArtist& a, const CItemContext& ctx) { DrawSegment (a, IsSelected(), ctx); }
    // An end beyond the score's last measure is pulled back to its last slot.
    void LayOut (const CItemContext& ctx);
    THit HitBounds (TPoint p, const CItemContext& ctx) const;
    int GetMidiController() const { return playType == 1 ? controller : -1; }
    void SetMidiController (int n) { controller = (int16_t) ((n >= 0 && n < 128) ? n : 7); }
    int GetMidiVelocity (int k) const { return (playType == 0 && k >= 0 && k < 7) ? values[k] : -1; }
    void SetEndPos (int bars, int slot)
    {
        endBar = (int16_t) bars;
        endSlot = (int16_t) slot;
    }
    void ResetLayout() { repelHOffset = repelVOffset = 0; }
    bool CanRepel() const { return true; }
    void ResetRepelOffset() { repelVOffset = 0; }
    void AddRepelOffset (int dy) { repelVOffset = (int16_t) std::clamp (repelVOffset + dy, -32768, 32767); }
    void MoveTextBy (int dx, int dy);
    void CopyStyle (const TFontDesc& f) { font = f; }
    void SetFont (const TFontDesc& f) { font = f; }
    void OnMoved (int track, const CItemContext& ctx);
    void SyncPartner (CBarItem& partner);
    // Takes the part offsets of another item of its type, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);

    // Non-virtual.
    juce::String GetText() const;
    void SetText (const juce::String& s);
    void ResetValues();
    void StraightenValues();
    // Flip after a move: type toggled, values reversed.
    void AfterMove();
    // MoveTo's first step: when the end lies left of the start the hairpin flips, its
    // start and end dynamics exchanged. True when it flipped.
    bool FlipIfReversed (const CItemContext& ctx);
    void GetValuePoints (int& startClock, int& endClock, int outValues[7], int clocks[7],
                         const CItemContext& ctx) const;
    // Start x, centre y, end x, top y, bottom y in drawing units; the first form pulls a
    // span past the last bar back first, changing the record.
    void ComputeGeometry (int& startX, int& centreY, int& endX, int& topY, int& bottomY, const CItemContext& ctx);
    void ComputeGeometry (int& startX, int& centreY, int& endX, int& topY, int& bottomY, const CItemContext& ctx) const;
    void GetDrawOffsets (int& startX, int& y, int& endX, const CItemContext& ctx) const;
    bool HasAttachedDynamic() const { return dynType[0] != 0 || dynType[1] != 0 || dynType[2] != 0; }
    bool IsTextForm() const { return useText != 0 && text[0] != 0; }
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CHairpin>);
static_assert (sizeof (CHairpin) == CHairpin::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CHairpin, type) == 26);
static_assert (offsetof (CHairpin, values) == 46);
static_assert (offsetof (CHairpin, font) == 60);
static_assert (offsetof (CHairpin, text) == 66);
static_assert (offsetof (CHairpin, dynType) == 98);
static_assert (offsetof (CHairpin, childOffsets) == 120);
#pragma GCC diagnostic pop
} // namespace kantorel
