#pragma once
// Engraving distances, line thicknesses and placement choices of a score: 53 int16 values
// in a fixed order (the preferences store them by position), with the "Engraver" XML form
// and the engraver library files.

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace kantorel
{
#pragma pack(push, 2)
struct EngraverSettings
{
    // Distances and thicknesses are in hundredths of a staff space unless said otherwise.
    int16_t barsPerLine = 0;
    int16_t linesPerPage = 0;
    int16_t staffSpace = 0;
    int16_t systemSpace = 0;
    int16_t groupSpace = 0;
    int16_t emptyBarMinSpace = 0;
    int16_t reserved7 = 0, reserved8 = 0;
    int16_t barLineUnits = 0;
    int16_t beamGapUnits = 0;
    int16_t beamLineUnits = 0;
    int16_t stemLineUnits = 0;
    int16_t staffLineUnits = 0;
    int16_t legerLineUnits = 0;
    int16_t reserved15 = 0, reserved16 = 0;
    int16_t staffIndent = 0;
    int16_t barToClef = 0;
    int16_t barToOther = 0;
    int16_t clefToNote = 0;
    int16_t clefToOther = 0;
    int16_t keyToNote = 0;
    int16_t keyToOther = 0;
    int16_t meterToOther = 0;
    int16_t endOfBarSpace = 0;
    int16_t hyphenSpaces = 0;
    int16_t bracketToName = 0;
    int16_t reserved28 = 0, reserved29 = 0, reserved30 = 0, reserved31 = 0, reserved32 = 0;
    int16_t accToNote = 0;
    int16_t accGap = 0;
    int16_t gracePct = 0;
    int16_t smallClefPct = 0;
    int16_t minMultiBar = 0;
    int16_t maxMultiBar = 0;
    int16_t hairpinThickness = 0;
    int16_t tieXOffset = 0;
    int16_t tieYOffset = 0;
    int16_t tieHeight = 0;
    int16_t tieThickness = 0; // page units
    int16_t slurThickness = 0;
    int16_t slurXOffset = 0;
    int16_t slurYOffset = 0;
    int16_t slurStemXOffset = 0;
    int16_t slurStemYOffset = 0;
    int16_t tupletThickness = 0;
    int16_t tupletSide = 0;
    bool tupletAvoidStaff = false;
    uint8_t unused51 = 0;
    int16_t dynamicAlign = 0;
    int16_t dynamicHOffset = 0;

    static constexpr int kCount = 53;

    // Value n (1 to 53) as an int16, by position; value 51 is the flag in its low byte.
    int16_t GetValue (int n) const;
    // Sets value n (1 to 53); value 51 keeps the flag as 0 or 1 (low byte non-zero = true).
    void SetValue (int n, int16_t v);

    bool operator== (const EngraverSettings& o) const;
};
#pragma pack(pop)
static_assert (sizeof (EngraverSettings) == 106);
static_assert (offsetof (EngraverSettings, tupletAvoidStaff) == 100);
static_assert (offsetof (EngraverSettings, dynamicHOffset) == 104);

// Sets every value of the default table; reserved values are left as they are.
void SetEngraverDefaults (EngraverSettings& settings);
// The default table, for layout outside any document.
const EngraverSettings& DefaultEngraverSettings();

// The 44 attributes of the "Engraver" element.
void WriteEngraverXml (const EngraverSettings& settings, XmlOut& element);
// Each attribute present replaces its value; missing attributes keep the current value.
void ReadEngraverXml (EngraverSettings& settings, const XmlNode& element);

// Writes an "Engraver" file (UTF-8) through a temporary file; a failure is reported
// through the settings message hook and returns false.
bool SaveEngraverSettingsFile (const EngraverSettings& settings, const juce::File& file);
// The "Save Settings As" command: asks for a file in the "Engraving" library folder.
void SaveEngraverSettingsAs (const EngraverSettings& settings);
// Reads an engraver library file; a file that does not parse or whose root is not
// "Engraver" changes nothing, is reported and returns false.
bool LoadEngraverSettingsFile (EngraverSettings& settings, const juce::File& file);
} // namespace kantorel
