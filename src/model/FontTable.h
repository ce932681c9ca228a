#pragma once
// The application font table: the font families the score model names by index, and the
// shared font descriptor. This header holds only what the settings code needs today; the
// score document code completes the table (installed families, upgrades of older files).

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
// A font as the score model stores it: family index into the font table, size in points,
// style bits (1 bold, 2 italic).
#pragma pack(push, 2)
struct TFontDesc
{
    int16_t family = 0;
    int16_t size = 0;
    uint8_t style = 0;
};
#pragma pack(pop)

bool operator== (const TFontDesc& a, const TFontDesc& b);

// Process-wide font table state (message thread only).
struct FontTableState
{
    juce::StringArray families;  // family names, by index
    TFontDesc defaultTextFont;   // {"Times New Roman", 10, plain}
    TFontDesc musicFont;         // {"VardeloU", 16, plain}
    int16_t defaultFontFamily = 0; // fallback family of older files
    bool keepUnknown = false;      // unknown stored fonts keep their family number

    // The standard families: "Times New Roman", "Arial", the music and groove fonts.
    void Reset();
    FontTableState() { Reset(); }
};
FontTableState& FontTable();

// Index of a family name (exact compare, table order); when missing, the default text
// font's family if substitute is set, else -1.
int FindFontFamily (const juce::String& name, bool substitute);

// The family name of an index; empty for a negative index or one past the table.
juce::String GetFontFamilyName (int family);
} // namespace kantorel
