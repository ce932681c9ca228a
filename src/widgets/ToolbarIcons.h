#pragma once
// The program's own toolbar and tool icons (codes U+2600 to U+2617), drawn as paths: the
// bundled music font has no glyphs there.

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
// Draws icon code into an area in a colour; false (nothing drawn) for a code without an icon.
bool DrawToolbarIcon (juce::Graphics& g, int code, juce::Rectangle<float> area, juce::Colour colour);
} // namespace kantorel
