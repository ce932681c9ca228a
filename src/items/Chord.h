#pragma once
// The chord item of older files: a root letter with accidental, an optional bass and a
// chord-tone set. After a legacy read it turns into a guitar-frame item, the present form
// of a chord symbol.

#include "items/BarItem.h"
#include "items/ItemTypes.h"

namespace kantorel
{
struct CGuitarFrame;

#pragma pack(push, 2)

struct CChord : CBarItem
{
    static constexpr int kType = ItemType::kChord;
    static constexpr int kSize = 36;

    uint8_t chordFlags; // bit 0 hasBass, bit 1 display flag, bits 2-4 root accidental, 5-7 bass accidental
    uint8_t paren;      // parentheses
    int16_t vOffset;    // hundredths of a space, added to the staff's chord base offset
    int16_t kind;       // chord-tone set (pitch-class mask)
    uint8_t rootLetter; // 0..6 of "CDEFGAB"
    uint8_t bassLetter; // 0..6; 255 in old records: no bass
    int16_t hOffset;
    int16_t length; // playback length in clocks
    uint8_t extra1, extra2;
    uint8_t velocity;
    uint8_t unused;

    bool HasBass() const { return (chordFlags & 0x01) != 0; }
    int RootCode() const { return (chordFlags >> 2) & 7; }
    int BassCode() const { return (chordFlags >> 5) & 7; }
    void SetRootCode (int c) { chordFlags = (uint8_t) ((chordFlags & ~0x1c) | ((c & 7) << 2)); }
    void SetBassCode (int c) { chordFlags = (uint8_t) ((chordFlags & ~0xe0) | ((c & 7) << 5)); }

    // Overrides.
    void Draw (CArtist&, const CItemContext& ctx);
    void Edit (const CItemContext& ctx) {}
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    void Drag (TDragContext&, const CItemContext& ctx);
    void UpgradeLegacy();
    // Turns the record in place into a 120-byte guitar frame: the record must stand in a
    // scratch record of at least 120 bytes (the legacy reader's), never in a cell buffer.
    void UpgradeLegacyData (int fileVersion);
    int GetMidiVelocity (int) const { return velocity; }
    void OnTranspose();
    void OnKeyChange (int interval, int mode, const CItemContext& ctx);
    void OnClefChange (int fromKey, int toKey, int flag);
    int ComputeSize() const { return kSize; }

    // The guitar frame this record becomes (UpgradeLegacyData without touching the record).
    void ConvertToFrame (int fileVersion, CGuitarFrame& out);
    // Moves a letter and accidental code by semitones in a key; returns the pitch class.
    static int TransposeStep (int& letter, int& code, int semitones, int key);
    // The spelling code (1 or 2, else 0) the key writes for a pitch.
    static int GetKeySpelling (int pitch, int key);
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CChord>);
static_assert (sizeof (CChord) == CChord::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CChord, kind) == 24);
static_assert (offsetof (CChord, rootLetter) == 26);
static_assert (offsetof (CChord, hOffset) == 28);
static_assert (offsetof (CChord, velocity) == 34);
#pragma GCC diagnostic pop

// The chord-tone sets of older files that now have another code.
int MapLegacyChordKind (int kind);
} // namespace kantorel
