#pragma once
// An expression: a word or phrase from the expressions library at a point of a staff,
// optionally followed by a line to a later bar, carrying MIDI playback actions or a tempo
// change with an optional ramp. A variable-size record: 84 fixed bytes, then its text.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include <functional>
#include "util/Xml.h"

namespace kantorel
{
class CItemBuffer;
// Where tempo points go: a tempo entry (clock, tempo value, raw tempo) accepted or not.
struct TTempoSink
{
    std::function<bool (int clock, int value, int rawTempo)> setPoint;
};

#pragma pack(push, 2)

// The playback actions of an expression (shared with the expressions library).
struct TExprPlayback
{
    uint8_t bank;
    uint8_t prgChg;
    uint8_t ctrlNum;
    uint8_t ctrlValue;
    uint8_t ksPitch;
    uint8_t ksVelocity;
    int16_t ksDuration;
    uint8_t voiceSlot;
    uint8_t pitchOffset;
    uint8_t latch;
    uint8_t velType;
    uint8_t velValue;
    uint8_t durType;
    uint8_t durValue;
    uint8_t spare;

    // Attributes in order "bank", "prgChg", "ctrlNum", "ctrlValue", "ksPitch",
    // "ksVelocity", "ksDuration", "voiceSlot", "latch", "pitchOffset", "velType",
    // "velValue", "durValue", "durType".
    void WriteXml (XmlOut& e) const;
    // Missing attributes read 0 ("ksVelocity" 80); a missing "velType", "velValue",
    // "durValue" or "durType" keeps the record's value.
    void ReadXml (const XmlNode& e);
};

// A library definition (the expressions library's record).
struct TExprDefinition
{
    uint8_t isDefault;
    uint8_t hasLine;
    uint8_t hasText;
    uint8_t type; // kind
    uint8_t extract;
    uint8_t printText;
    uint8_t lineType;
    uint8_t endCap;
    uint8_t opaque;
    uint8_t allTracks;
    uint8_t unisonType;
    uint8_t playAllVoices;
    char name[64];
    int16_t tempos[2];
    int16_t numBars;
    TFontDesc font;
    TExprPlayback playback;

    juce::String GetName() const;
    void SetName (const juce::String& s); // at most 63 bytes, cut at a whole character
};

struct CExpression : CBarItem
{
    static constexpr int kType = ItemType::kExpression;
    static constexpr int kFixedSize = 84;
    static constexpr int kMaxText = 255;

    int16_t hOffset;
    int16_t vOffset;
    int16_t endBar;
    int16_t endSlot;
    int16_t endHOffset;
    int16_t endVOffset;
    uint8_t eflags1; // bit 0 showEnclosure, 1 playAllVoices, 2 part-alteration flag, 3 hasText, 4-7 kind
    uint8_t eflags2; // bit 0 allTracks, 1 printText, 2-4 lineType, 5-7 endCap
    uint8_t opaque;
    uint8_t unisonType;
    int16_t repelHOffset;
    int16_t repelVOffset;
    TFontDesc font;
    int16_t startTempo;
    int16_t endTempo;
    TExprPlayback data;
    int16_t savedHOffset, savedVOffset, savedEndHOffset; // run time only
    TEnclosure enclosure;
    // The text follows the fixed part when hasText is set.

    int GetKind() const { return eflags1 >> 4; }
    void SetKind (int k) { eflags1 = (uint8_t) ((eflags1 & 0x0f) | ((k & 15) << 4)); }
    bool Flag1 (uint8_t bit) const { return (eflags1 & bit) != 0; }
    void SetFlag1 (uint8_t bit, bool on) { eflags1 = (uint8_t) (on ? eflags1 | bit : eflags1 & ~bit); }
    bool Flag2 (uint8_t bit) const { return (eflags2 & bit) != 0; }
    void SetFlag2 (uint8_t bit, bool on) { eflags2 = (uint8_t) (on ? eflags2 | bit : eflags2 & ~bit); }
    bool HasText() const { return Flag1 (0x08); }
    int GetLineType() const { return (eflags2 >> 2) & 7; }
    void SetLineType (int t) { eflags2 = (uint8_t) ((eflags2 & ~0x1c) | ((t & 7) << 2)); }
    int GetEndCap() const { return (eflags2 >> 5) & 7; }
    void SetEndCap (int c) { eflags2 = (uint8_t) ((eflags2 & ~0xe0) | ((c & 7) << 5)); }
    char* TextBytes() { return reinterpret_cast<char*> (this) + kFixedSize; }
    const char* TextBytes() const { return reinterpret_cast<const char*> (this) + kFixedSize; }

    // Overrides.
    void InitDefaults();
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int ComputeSize() const;
    int GetSubtype() const { return GetKind(); }
    void SetSubtype (int k) { SetKind (k); }
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    int GetBarSpan (const CItemContext& ctx) const { return endBar; }
    int GetEndSlot() const { return endSlot; }
    int GetEndOffsetX() const { return endHOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    void SetBarSpan (int v) { endBar = (int16_t) std::max (0, v); }
    void SetEndSlot (int v) { endSlot = (int16_t) v; }
    void SetEndOffsetX (int v) { endHOffset = (int16_t) v; }
    void SetEndPos (int bars, int slot)
    {
        endBar = (int16_t) std::max (0, bars);
        endSlot = (int16_t) slot;
    }
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void DrawSegment (CArtist&, bool selected, const CItemContext& ctx);
    void Draw (CArtist& a, const CItemContext& ctx) { DrawSegment (a, IsSelected(), ctx); }
    THit HitBounds (TPoint p, const CItemContext& ctx) const;
    int GetMidiController() const { return GetKind() == 2 ? data.ctrlNum : -1; }
    int GetMidiControllerValue() const { return GetKind() == 2 ? data.ctrlValue : -1; }
    void SetMidiController (int v);
    void SetMidiControllerValue (int v);
    void ResetLayout() { repelHOffset = repelVOffset = 0; }
    // Older binary files (ItemLegacyClasses.cpp): the stored fields in machine order,
    // then the old expression record turned into the present one.
    void UpgradeLegacy();
    void UpgradeLegacyData (int version);
    bool CanRepel() const { return true; }
    void ResetRepelOffset() { repelVOffset = 0; }
    void AddRepelOffset (int dy) { repelVOffset = (int16_t) std::clamp (repelVOffset + dy, -32768, 32767); }
    // The line's end is kept within the score's last measure.
    void LayOut (const CItemContext& ctx);
    void MoveTextBy (int dx, int dy);
    void CopyStyle (const TFontDesc& f) { font = f; }
    void SetFont (const TFontDesc& f) { font = f; }
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;
    bool IsInBar() const { return GetKind() != 1; }
    TEnclosure* GetEnclosure() { return &enclosure; }
    void SetShowEnclosure (bool on) { SetFlag1 (0x01, on); }

    // Non-virtual.
    juce::String GetText() const;
    // Copies the definition into the record whose size already fits (DefinitionSize);
    // the text is cut to what the record holds.
    void ApplyDefinitionInPlace (const TExprDefinition& def);
    void GetDefinition (TExprDefinition& out) const;
    void InitController (const TExprPlayback& playback);
    // Enters the tempo change of a kind-1 expression; false when the tempo map refuses an
    // entry. absoluteClock is the item's clock plus the bar's start clock.
    bool AddTempoRamp (const TTempoSink& map, int absoluteClock, int beatUnitIndex, bool dotted,
                       const CItemContext& ctx) const;
    // The same into the caller's entry (clock, tempo value, raw tempo) over the caller's
    // bar lengths: barLength (k) gives the clocks of the bar k bars after the item's (0 for
    // bars that do not exist).
    using TTempoEntryFn = std::function<bool (int clock, int value, int rawTempo)>;
    bool AddTempoRamp (const TTempoEntryFn& setPoint, int absoluteClock, int beatUnitIndex, bool dotted,
                       const std::function<int (int bars)>& barLength) const;
    static bool IsTrackExpression (const CExpression& item, int index);
    // The record size a definition needs.
    static int DefinitionSize (const TExprDefinition& def);
};

#pragma pack(pop)

static_assert (sizeof (TExprPlayback) == 16);
static_assert (std::is_trivially_copyable_v<TExprDefinition>);
static_assert (std::is_trivially_copyable_v<CExpression>);
static_assert (sizeof (CExpression) == CExpression::kFixedSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CExpression, eflags1) == 32);
static_assert (offsetof (CExpression, font) == 40);
static_assert (offsetof (CExpression, startTempo) == 46);
static_assert (offsetof (CExpression, data) == 50);
static_assert (offsetof (CExpression, enclosure) == 72);
#pragma GCC diagnostic pop

// Applies a definition to the expression record at `item` inside `buffer`, growing or
// shrinking the record through the buffer so that its text never runs over the next
// record. Returns the record's new address, or null (nothing changed) when the buffer
// cannot make room or the record is not in it.
CExpression* ApplyDefinition (CItemBuffer& buffer, CExpression* item, const TExprDefinition& def);
} // namespace kantorel
