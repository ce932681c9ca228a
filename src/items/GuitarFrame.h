#pragma once
// The chord-symbol item: a chord name with an optional fret diagram, anchored to a bar
// and staff or to a page's chord-frame area. The chord and guitar-frame library keeps
// its frames in the same record.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "items/Utf8Field.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)

struct CGuitarFrame : CBarItem
{
    static constexpr int kType = ItemType::kGuitarFrame;
    static constexpr int kSize = 120;
    static constexpr int kMaxStrings = 16;
    static constexpr int kTextBytes = 16;

    uint8_t root;       // pitch class 0..11
    uint8_t type;       // chord type: row of the chord-suffix table
    uint8_t bass;       // pitch class; equal to root without a separate bass
    uint8_t tuning;     // row of the tuning table
    uint8_t numStrings; // at most 16
    uint8_t numFrets;
    uint8_t startFret; // 0 draws the nut
    uint8_t bassBelow;
    int8_t barre[kMaxStrings];   // counted like fretPos: barre row starting here, 0 none
    int8_t fretPos[kMaxStrings]; // from the rightmost string: -1 muted, 0 open, n dot in row n
    uint8_t alwaysShow;
    uint8_t frameOnly;
    char text[kTextBytes]; // zero-terminated UTF-8, at most 15 bytes
    int16_t uniqueID;      // library mask / identity
    int16_t hOffset;
    int16_t vOffset;
    uint8_t fingerPos[kMaxStrings]; // from the leftmost string: 0 none, 1..5 digits 0..4, 6 thumb
    uint8_t capo;
    uint8_t flags; // bits 0-1 showCapo, 2 showParen, 3 useInternalText, 4 bassOnly, 5 fingers in dots
    int16_t duration;
    int8_t rollStartClock;
    int8_t rollEndClock;
    uint8_t velocity;
    uint8_t spare1;
    int16_t pageNumber; // -1: attached to its bar
    uint8_t minNumFrets;
    uint8_t row;            // chord-symbol row 0..2
    uint8_t enharmonic;     // spelling column of the root
    uint8_t bassEnharmonic; // spelling column of the bass
    uint8_t isDefault;      // library only: 1 a built-in frame (never in score files)
    uint8_t spare2;
    int16_t childOffset[2];

    static constexpr uint8_t kShowCapoMask = 0x03;
    static constexpr uint8_t kShowParenBit = 0x04;
    static constexpr uint8_t kUseInternalTextBit = 0x08;
    static constexpr uint8_t kBassOnlyBit = 0x10;
    static constexpr uint8_t kFingersInDotsBit = 0x20;

    int GetShowCapo() const { return flags & kShowCapoMask; }
    void SetShowCapo (int v) { flags = (uint8_t) ((flags & ~kShowCapoMask) | (v & kShowCapoMask)); }
    bool GetFlag (uint8_t bit) const { return (flags & bit) != 0; }
    void SetFlag (uint8_t bit, bool on) { flags = (uint8_t) (on ? (flags | bit) : (flags & ~bit)); }

    // Overrides.
    void InitDefaults();
    void Draw (CArtist&, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetSubtype() const { return type; }
    void SetSubtype (int v) { type = (uint8_t) v; }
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
    // Older binary files (ItemLegacyLines.cpp): numbers in machine order, offsets in
    // present units; chord kinds of files before 4.0 mapped to the present table.
    void UpgradeLegacy();
    void UpgradeLegacyData (int version);
    bool IsFree() const { return pageNumber == -1; }
    bool UsesReference (int page) const { return pageNumber == page; }
    bool HasReference() const { return pageNumber != -1; }
    int GetReference() const { return pageNumber; }
    void SetReference (int page) { pageNumber = (int16_t) page; }
    int GetMidiVelocity (int) const { return velocity; }
    void OnTranspose();
    void OnKeyChange (int interval, int mode, const CItemContext& ctx);
    void OnClefChange (int fromKey, int toKey, int flag);
    void SyncPartner (CBarItem& partner);
    // Takes the part offsets of another item of its type, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);

    // Non-virtual operations.
    void SetChord (int newRoot, int newBass);
    juce::String GetChordName();
    juce::String GetText() const;
    void SetText (const juce::String& s);
    int CycleEnharmonic (bool rootChoice);
    int GetPitches (int* out) const; // at most 16
    TPoint GetDisplayOffset (const CItemContext& ctx) const;
    TPoint GetAnchor (const CItemContext& ctx) const;
    void CopyChordFrom (const CGuitarFrame& other);
    bool SameChord (const CGuitarFrame& other) const;
    bool SameGrid (const CGuitarFrame& other) const;
    int EstimateNameWidth (const CItemContext& ctx);
    // Whether the diagram is drawn (alwaysShow or the score's show-diagrams setting).
    bool ShowsDiagram (const CItemContext& ctx) const;
    // The grid spacing g for the item's scale (Bounds step 1).
    int GridSpacing (const CItemContext& ctx) const;
    // Clamps the fields that index tables or arrays to their ranges (after outside input).
    void Validate();
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CGuitarFrame>);
static_assert (sizeof (CGuitarFrame) == CGuitarFrame::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CGuitarFrame, root) == 20);
static_assert (offsetof (CGuitarFrame, bass) == 22);
static_assert (offsetof (CGuitarFrame, bassBelow) == 27);
static_assert (offsetof (CGuitarFrame, barre) == 28);
static_assert (offsetof (CGuitarFrame, fretPos) == 44);
static_assert (offsetof (CGuitarFrame, alwaysShow) == 60);
static_assert (offsetof (CGuitarFrame, text) == 62);
static_assert (offsetof (CGuitarFrame, uniqueID) == 78);
static_assert (offsetof (CGuitarFrame, fingerPos) == 84);
static_assert (offsetof (CGuitarFrame, flags) == 101);
static_assert (offsetof (CGuitarFrame, duration) == 102);
static_assert (offsetof (CGuitarFrame, pageNumber) == 108);
static_assert (offsetof (CGuitarFrame, enharmonic) == 112);
static_assert (offsetof (CGuitarFrame, childOffset) == 116);
#pragma GCC diagnostic pop

} // namespace kantorel
