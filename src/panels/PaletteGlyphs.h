#pragma once
// The palette strips: one 24 x 24 cell per tool id, side by side, drawn from the bundled
// music font through a table of code points per palette (text for tools without a glyph).

#include <juce_graphics/juce_graphics.h>

namespace kantorel
{
// The glyph text of a palette's tool id (one or more code points, or a short label);
// empty when the tool has none.
juce::String PaletteGlyphText (int paletteId, int toolId);
// The strip of a palette: cells of cellPixels square, cell n at x = cellPixels x n; drawn
// once per size and kept, so that each size is drawn sharp rather than scaled.
juce::Image PaletteStrip (int paletteId, int cellPixels = 24);
// The light body of the symbol page's sections, behind their palettes.
constexpr juce::uint32 kPaletteSectionBody = 0xffeeeeee;
// The colour of a glyph that is not the chosen one: the theme's panel text colour, or a
// dark or light grey where that would not stand out from the palette's fill laid over the
// backdrop (a transparent backdrop: the text colour).
juce::Colour PaletteGlyphColour (juce::Colour backdrop);
// Draws one glyph text in the music font, centred in the rectangle.
void DrawPaletteGlyph (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell, float height);
} // namespace kantorel
