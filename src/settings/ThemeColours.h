#pragma once
// The user-interface colours of the current theme (93 ARGB slots of the settings record)
// and the fixed colour palette that gives every colour number of score items, voice
// colours and colour choosers its colour.

#include "settings/AppearancePrefs.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace kantorel
{
// Themes: 0 "Dark Grey", 1 "Slate Grey", 2 "Medium Grey", 3 "Steel Blue", 4 "Bright Green",
// 5 a red theme. Other values leave the theme-dependent slots as they are.
constexpr int kThemeCount = 6;

// Fills the colour slots from Theme and DialogOpacity, without telling anyone. Slots 31, 37,
// 49, 55 and 56 are never written; slot 89 only by themes 0 and 1.
void ComputeThemeColours (AppearancePrefs& record);

// ComputeThemeColours, then tells the settings listeners (the themed controls, the shared
// look-and-feel, the main view) that the theme changed.
void ApplyThemeColours (AppearancePrefs& record);
void ApplyThemeColours(); // on the global record

// The alpha byte for a dialog opacity: 0 for 0 or less, 255 for 1 or more, else
// opacity x 255.996 truncated.
uint8_t OpacityToAlpha (float opacity);

// Theme colour slot n of the global record.
juce::Colour ThemeColour (int slot);

// The colour palette: 256 opaque entries; 0 to 121 carry colours, 122 to 255 are black,
// so that every 8-bit colour number has an entry.
constexpr int kPaletteSize = 256;
constexpr int kPaletteColoursUsed = 144; // entries the colour choosers offer
// Palette entry n; black for any n outside 0 to 255.
juce::Colour GetPaletteColour (int n);
} // namespace kantorel
