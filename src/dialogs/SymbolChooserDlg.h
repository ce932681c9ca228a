#pragma once
// The symbol chooser "Choose Symbol": one character of a font of the font table, shown as
// a grid of the code points the font draws, with the font, its size and (inserting into
// the score) its style.

#include "settings/FontDesc.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
// The grid's codes from a font's coverage: code points below 61440 that are characters
// (no control codes, no surrogates), ascending.
std::vector<int> SymbolChooserCodes (const std::vector<uint32_t>& coverage);
// The codes of a descriptor's family and style (bundled families from their data).
std::vector<int> SymbolChooserCodes (const TFontDesc& font);

// Runs the chooser; true (descriptor and symbol written) after OK. In font-map mode the
// space cell reads "Remove" and the style is not offered.
bool ChooseSymbol (TFontDesc& font, int& symbol, bool insertMode);
} // namespace kantorel
