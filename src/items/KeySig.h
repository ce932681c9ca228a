#pragma once
// The key signature item: the key shown from the start of its measure, the key it
// replaces and how that key is cancelled. Key codes are rows of KeyTable: 0 C major,
// 1..7 one to seven flats, 8..14 one to seven sharps, 15 the custom key. Codes beyond
// the table (damaged files) are read as 15, never used as indices.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
class CItemBuffer;

#pragma pack(push, 2)
struct CKeySig : CBarItem
{
    static constexpr int kType = ItemType::kKeySig;
    static constexpr int kSize = 30;
    static constexpr int kSetKeyCommand = 0x2420;

    // Flag bits.
    static constexpr uint8_t kDontShow = 0x01;
    static constexpr uint8_t kWarning = 0x02;
    static constexpr uint8_t kBeforeBar = 0x04;
    static constexpr uint8_t kCancelMask = 0x18;
    static constexpr int kCancelShift = 3;
    static constexpr uint8_t kOpaque = 0x20;
    static constexpr uint8_t kCourtesy = 0x40;
    static constexpr uint8_t kMinor = 0x80;

    enum CancelType : int
    {
        kCancelNone = 0,
        kCancelAll = 1,
        kCancelChanged = 2, // 3 counts like 2
    };

    uint8_t key;        // key shown
    uint8_t prevKey;    // key in effect before, set by the measure-state update
    uint8_t concertKey; // key at concert pitch
    uint8_t flags;
    uint8_t clef;      // clef in effect, set by the measure-state update
    uint8_t numSpaces; // width in staff spaces, set by the measure-state update
    int16_t hOffset;   // page units (1/1200 inch)
    int16_t secondOffset;

    // A key code held to the table (0..15).
    static int ClampKey (int code);
    // Accidentals of a key code (the custom key's from its table row).
    static int AccidentalCount (int code);

    void InitKeySig (int key, int clock, int slot);
    int Key() const { return ClampKey (key); }
    int PrevKey() const { return ClampKey (prevKey); }
    int CancelType() const { return (flags & kCancelMask) >> kCancelShift; }
    void SetCancelType (int t) { flags = (uint8_t) ((flags & ~kCancelMask) | ((t << kCancelShift) & kCancelMask)); }
    bool Has (uint8_t bit) const { return (flags & bit) != 0; }
    void SetFlag (uint8_t bit, bool on) { flags = (uint8_t) (on ? (flags | bit) : (flags & ~bit)); }

    // Symbols drawn, naturals included, and the cancelling naturals among them.
    int GetSymbolCount() const;
    int GetCancelCount() const;
    // x at which the symbols start in the current bar of the item context.
    int DrawX (const CItemContext& ctx) const;

    void Draw (CArtist&, const CItemContext& ctx);
    // A courtesy key loses its before-the-barline flag.
    void LayOut (const CItemContext& ctx);
    void Edit (const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void Remove (const CItemContext&) {}
    void Delete (const CItemContext& ctx);
    int GetValue() const { return Key(); }
    // Bars from its own to the bar of the next key signature of its staff and voice.
    int GetBarSpan (const CItemContext& ctx) const;
};
#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CKeySig>);
static_assert (sizeof (CKeySig) == CKeySig::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CKeySig, key) == 20);
static_assert (offsetof (CKeySig, flags) == 23);
static_assert (offsetof (CKeySig, hOffset) == 26);
static_assert (offsetof (CKeySig, secondOffset) == 28);
#pragma GCC diagnostic pop

// Flags deleted every live key signature of the cell whose slot is `slot` (all staves);
// returns how many.
int DeleteKeySigsAtSlot (CItemBuffer& cell, int slot);
} // namespace kantorel
