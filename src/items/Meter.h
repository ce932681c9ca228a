#pragma once
// The meter (time signature) of one measure. Every measure embeds one TMeter; it holds
// what is displayed, the clock lengths derived from it (480 clocks per quarter note) and
// the beam grouping automatic beaming follows. Plain record: copied byte for byte with
// its measure, flags read and written through masks.

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kantorel
{
#pragma pack(push, 2)
class CChunkReader;

struct TMeter
{
    // First flag byte.
    static constexpr uint8_t kCommonTime = 0x01;
    static constexpr uint8_t kCutTime = 0x02;
    static constexpr uint8_t kAlternateFont = 0x04;
    static constexpr uint8_t kOpaque = 0x08; // the meter erases what lies behind it
    // Second flag byte.
    static constexpr uint8_t kShowMain = 0x01;
    static constexpr uint8_t kShowComp = 0x02;
    static constexpr uint8_t kMainParen = 0x04;
    static constexpr uint8_t kCompParen = 0x08;
    static constexpr uint8_t kShowAtBreaks = 0x10;
    static constexpr uint8_t kBreakSecondary = 0x20;
    static constexpr uint8_t kBreakSecondary32 = 0x40;
    static constexpr uint8_t kHollywood = 0x80;

    static constexpr int kWholeClocks = 1920;
    static constexpr int kNumPresets = 11;

    uint8_t topNum = 4;                // 1..99
    uint8_t botNum = 4;                // power of two 1..128, never 0
    int16_t beatClocks = 480;          // 1920 / botNum
    int16_t barClocks = 1920;          // beatClocks * topNum
    int16_t accentedClocks = 1920;     // = barClocks
    int16_t unAccentedClocks = 480;    // barClocks / numPulses
    uint8_t unitSpace = 21;            // displayed width in hundredths of a space, / 8
    uint8_t numPulses = 4;             // counted beats per measure
    uint8_t flags = 0;                 // kCommonTime, kCutTime, kAlternateFont, kOpaque
    uint8_t showFlags = kShowMain;     // kShowMain .. kHollywood
    uint8_t compTop[3] = {0, 0, 0};    // 0..99, first 0 ends the list
    uint8_t compBot[3] = {0, 0, 0};    // 0 or 2..64, first 0 ends the list
    uint8_t beamPat[4] = {4, 0, 0, 0}; // primary beam groups in beam units, 0..32
    uint8_t secondaryPat = 4;          // second-level span in half beam units, 1..64
    uint8_t secondaryPat32 = 8;        // third-level span in quarter beam units, 1..64
    uint8_t color = 0;                 // 0 default, else palette index + 1
    uint8_t reserved = 0;              // pads to the 2-byte packing; kept zero for byte compares

    // Flags.
    bool isCommonTime() const { return (flags & kCommonTime) != 0; }
    bool isCutTime() const { return (flags & kCutTime) != 0; }
    bool alternateFont() const { return (flags & kAlternateFont) != 0; }
    bool isOpaque() const { return (flags & kOpaque) != 0; }
    bool showMain() const { return (showFlags & kShowMain) != 0; }
    bool showComp() const { return (showFlags & kShowComp) != 0; }
    bool mainParen() const { return (showFlags & kMainParen) != 0; }
    bool compParen() const { return (showFlags & kCompParen) != 0; }
    bool showAtBreaks() const { return (showFlags & kShowAtBreaks) != 0; }
    bool breakSecondary() const { return (showFlags & kBreakSecondary) != 0; }
    bool breakSecondary32() const { return (showFlags & kBreakSecondary32) != 0; }
    bool isHollywood() const { return (showFlags & kHollywood) != 0; }
    void setFlag (uint8_t mask, bool on) { flags = (uint8_t) (on ? (flags | mask) : (flags & ~mask)); }
    void setShowFlag (uint8_t mask, bool on) { showFlags = (uint8_t) (on ? (showFlags | mask) : (showFlags & ~mask)); }

    // One of the eleven presets of the meter dialog (0 common time, 1 cut time, 2/4, 3/4,
    // 4/4, 5/4, 6/4, 3/8, 6/8, 9/8, 12/8); others keep the numbers. Derives the rest.
    void SetPreset (int preset, bool hollywood);
    // beamPat and secondaryPat from topNum and botNum; nothing else changes.
    void SetDefaultBeaming();
    // Recomputes the derived fields (numPulses and secondaryPat when 0, the clocks and
    // unitSpace).
    void GetWidth();
    // Reads the stored meter at the start of an older file's measure contents (36 bytes:
    // the numbers, width and pulses, four clock counts, the first flag byte's fields one
    // byte each, the colour, the second flag byte's eight flags one byte each, the
    // patterns), then GetWidth. Defined with the item readers (ItemLegacy.cpp).
    void ReadLegacy (CChunkReader& reader);
    // Displayed width of one number in hundredths of a staff space.
    static int NumberWidth (int n);

    // Appends the child "Meter" to the measure's element.
    void WriteXml (XmlOut& measure) const;
    // Reads the first child "Meter" of the measure's element, then GetWidth. Without one
    // the meter is kept and false returned. A numerator or denominator the record cannot
    // hold gives the default 4/4 meter and false; other values are held to their ranges.
    bool ReadXml (const XmlNode& measure);

    // Two meters are the same meter when their numbers, symbols and composite lists agree.
    bool IsSameMeter (const TMeter& other) const;
    // Whether topNum / botNum form a meter this record holds: 1..99 over a power of two
    // 1..128 whose bar length fits barClocks.
    static bool IsValidMeter (int top, int bot);
    // Beam unit in clocks: the eighth, or the denominator's own note from 16 on.
    int BeamUnitClocks() const;
};
#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<TMeter>);
static_assert (sizeof (TMeter) == 28);
static_assert (alignof (TMeter) == 2);
static_assert (offsetof (TMeter, beatClocks) == 2);
static_assert (offsetof (TMeter, unAccentedClocks) == 8);
static_assert (offsetof (TMeter, unitSpace) == 10);
static_assert (offsetof (TMeter, flags) == 12);
static_assert (offsetof (TMeter, showFlags) == 13);
static_assert (offsetof (TMeter, compTop) == 14);
static_assert (offsetof (TMeter, beamPat) == 20);
static_assert (offsetof (TMeter, color) == 26);
static_assert (offsetof (TMeter, reserved) == 27);
} // namespace kantorel
