#pragma once
// A dynamic mark: one music-font glyph below or above a staff, played back as a note
// velocity or as a volume-controller value.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"
#include "render/MusicGlyphs.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CDynamic : CBarItem
{
    static constexpr int kType = ItemType::kDynamic;
    static constexpr int kSize = 46;
    static constexpr int kKinds = 16;

    uint8_t allVoices;
    uint8_t opaque;
    uint8_t unshifted;     // 0: half a space right of the slot
    uint8_t parenthesised; // 1: drawn in parentheses
    int16_t playType;      // 0 velocity, 1 controller
    int16_t index;         // mark kind 0..15
    int16_t value;         // 0..127
    int16_t vOffset;
    int16_t hOffset;
    int16_t ctrl; // default 7
    int16_t voiceNum;
    int16_t repelHOffset;
    int16_t repelVOffset;
    int16_t childOffset[2];

    void InitDefaults();
    void Draw (CArtist&, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    int ComputeSize() const { return kSize; }
    // Older binary files (ItemLegacyClasses.cpp): the stored body of 6 bytes (8 from
    // version 4.0) read into the present fields.
    void UpgradeLegacy();
    void UpgradeLegacyData (int) { size = kSize; }
    void SetTextFlags (int v) { parenthesised = (uint8_t) v; }
    int GetValue() const { return value; }
    void SetValue (int v) { value = (int16_t) (uint8_t) v; }
    int GetMidiController() const { return playType == 1 ? ctrl : -1; }
    int GetMidiControllerValue() const { return playType == 1 ? value : -1; }
    void SetMidiController (int v) { ctrl = (int16_t) ((v >= 0 && v <= 127) ? v : 7); }
    void SetMidiControllerValue (int v) { value = (int16_t) juce::jlimit (0, 127, v); }
    int GetMidiVelocity (int) const { return playType == 0 ? value : -1; }
    void ResetLayout() { repelHOffset = repelVOffset = 0; }
    bool CanRepel() const { return true; }
    void ResetRepelOffset() { repelVOffset = 0; }
    void AddRepelOffset (int dy) { repelVOffset = (int16_t) std::clamp (repelVOffset + dy, -32768, 32767); }
    void MoveTextBy (int dx, int dy);
    void OnMoved (int track, const CItemContext& ctx);
    void SyncPartner (CBarItem& partner);
    // Takes the part offsets of another item of its type, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);

    int GetPlayType() const { return playType; }
    void SetPlayType (int v) { playType = (int16_t) v; }
    // The offsets as drawn (hundredths of a space): x from the slot, y from the middle line.
    TPoint GetOffsets (const CItemContext& ctx) const;
    // The glyph's left edge and baseline, and its advance.
    TPoint GlyphOrigin (CArtist& artist, int& advance, const CItemContext& ctx) const;
    // The mark kind in range (an out-of-range kind reads as "p").
    int Kind() const { return (index >= 0 && index < kKinds) ? index : 3; }
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CDynamic>);
static_assert (sizeof (CDynamic) == CDynamic::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CDynamic, playType) == 24);
static_assert (offsetof (CDynamic, ctrl) == 34);
static_assert (offsetof (CDynamic, childOffset) == 42);
#pragma GCC diagnostic pop

// The mark table: name, SMuFL code point, top and bottom extent in eighths of a space.
struct TDynamicMark
{
    const char* name;
    uint16_t glyph;
    int top;
    int bottom;
};
extern const TDynamicMark DynamicMarks[CDynamic::kKinds];
constexpr uint16_t kDynamicParenLeft = Glyph::timeSigParensLeftSmall;
constexpr uint16_t kDynamicParenRight = Glyph::timeSigParensRightSmall;
// The glyph of a kind, or 0 for a kind outside the table.
uint16_t DynamicGlyph (int kind);
} // namespace kantorel
