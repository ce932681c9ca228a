#pragma once
// Harp pedal items: the settings of the seven harp pedals at a position in a bar, drawn as
// a pedal diagram or as letters with accidentals.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

namespace kantorel
{
#pragma pack(push, 2)
struct CHarpPed : CBarItem
{
    int16_t hOffset;  // hundredths of a staff space
    int16_t vOffset;  // staff offset units
    int8_t pedalType; // 0 diagram, 1 letters in one row, 2 in two rows, 3 changed pedals only
    uint8_t change;   // bit i: pedal i is shown by kind 3
    int8_t data[8];   // per pedal: -1 flat, 0 natural, other sharp; entries 0..6 used

    static constexpr int kCode = ItemType::kHarpPedal;
    static constexpr int kSize = 34;
    static constexpr int kPedals = 7;

    // Pedal order D, C, B, E, F, G, A: the first three for the left foot.
    static int StringPitchClass (int i);
    static juce::juce_wchar StringLetter (int i);
    // -1 flat, 0 natural, 1 sharp for a stored setting.
    static int Accidental (int setting) { return setting == -1 ? -1 : setting == 0 ? 0 : 1; }
    // The sounding pitch class of pedal i under the settings.
    static int GetPitchClass (const int8_t* settings, int i);

    void Draw (CArtist&, const CItemContext& ctx);
    void Edit (const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    void Drag (TDragContext&, const CItemContext& ctx);
    // Older binary files: the two offsets in present units.
    void UpgradeLegacy();
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const;

    // The item's position (x0, y0) and its staff space scaled by the item's scale.
    TPoint Origin (const CItemContext& ctx) const;
    int Space (const CItemContext& ctx) const;

private:
    int LetterCount() const;
};
#pragma pack(pop)

static_assert (sizeof (CHarpPed) == CHarpPed::kSize);
static_assert (std::is_trivially_copyable_v<CHarpPed>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CHarpPed, pedalType) == 24);
static_assert (offsetof (CHarpPed, data) == 26);
#pragma GCC diagnostic pop
} // namespace kantorel
