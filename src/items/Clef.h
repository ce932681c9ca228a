#pragma once
// The clef item: sets the clef of its staff from its clock onward. Its kind is a row of
// ClefTable; dragging a C clef up or down the staff turns it into the C clef of that line.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CClef : CBarItem
{
    static constexpr int kType = ItemType::kClef;
    static constexpr int kSize = 24;
    static constexpr int kClefTool = 3;

    uint8_t kind;     // row of ClefTable
    uint8_t staffPos; // line the clef sits on while dragged, signed staff steps
    int16_t hOffset;  // percent of a staff space

    // The C clefs from the lowest line to the highest.
    static constexpr int kCClefOrder[5] = {4, 5, 2, 3, 6};
    static bool IsCClef (int kind);
    // The C clef whose reference line is the staff position (clamped to the five lines).
    static int CClefOfStaffPos (int staffPos);

    // A fresh clef record of a kind (clamped to the table) at a clock and slot.
    void InitClef (int kind, int clock, int slot);
    int Kind() const; // kind within the table

    void Draw (CArtist&, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetValue() const { return Kind(); }
    void SetValue (int v);
    int GetSPos() const { return (int8_t) staffPos; }
    void SetSPos (int v) { staffPos = (uint8_t) (int8_t) v; }
    void SetVoice (int) { flags2 = (uint8_t) (flags2 & ~kVoiceMask); }
    int GetOffsetX() const { return hOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void BeginDrag (TDragContext&);
    void Drag (TDragContext&, const CItemContext& ctx);
    void DropAt (TDragContext&, const CItemContext& ctx);
    int GetEndBar (int& bar, int& end, const CItemContext& ctx) const;
    void MarkDeleted (const CItemContext& ctx);
    void Delete (const CItemContext& ctx) {}
    bool CanDelete (const CItemContext& ctx) const;
    bool CanTranspose() const { return false; }
    bool CanCopy() const { return false; }
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);

private:
    int GlyphX (CArtist&, const CItemContext& ctx) const;
};
#pragma pack(pop)

// The width a clef of the kind takes at a staff's start or before a measure's signatures,
// in hundredths of a staff space, as the staff draws it (CArtist::DrawClef).
int ClefRoom (CArtist& artist, int kind);

static_assert (std::is_trivially_copyable_v<CClef>);
static_assert (sizeof (CClef) == CClef::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CClef, kind) == 20);
static_assert (offsetof (CClef, hOffset) == 22);
#pragma GCC diagnostic pop

// The clef being dragged: which record, where it started and how far it has moved.
struct TClefDrag
{
    const CClef* clef = nullptr; // identity only, never read through
    int startSlot = 0;
    int startStaffPos = 0;
    int runningDx = 0; // horizontal drawing units
    int slotDelta = 0;
    bool vertical = false;

    void Reset() { *this = TClefDrag{}; }
};
TClefDrag& ClefDrag();
} // namespace kantorel
