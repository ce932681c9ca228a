#pragma once
// The font chooser "Choose Font": family (the application font table's families, so the
// row is the descriptor's family index), style and size of one font descriptor.

#include "settings/FontDesc.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
extern const int FontChooserSizes[20];

// The descriptor the three lists give: the family and style rows, and the size row's
// value; a list without a selected row keeps the descriptor's own value.
TFontDesc FontFromRows (const TFontDesc& current, int familyRow, int styleRow, int sizeRow, int familyCount);
// The size row showing a size, -1 when the list has none.
int SizeRowOf (int size);

// Runs the chooser beside a component; true (the descriptor updated) after OK.
bool RunChooseFontDialog (juce::Component* parent, TFontDesc& font);
} // namespace kantorel
