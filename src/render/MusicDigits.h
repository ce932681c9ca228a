#pragma once
// Small drawing functions shared by the score drawing and the interface: stacked numbers
// in music-font digits, time-signature parentheses, a filled triangle arrow and the sunken
// panel face.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace kantorel
{
// Draws upper over lower (each centred on the wider) through the current renderer and
// returns the x just right of the pair. Plain digits ("0".."9") are drawn only when asked
// and the current font is no start-up music font; otherwise U+E080 + digit.
int32_t DrawMusicDigits (int32_t x, int32_t upperY, int32_t lowerY, int32_t upper, int32_t lower, bool plainDigits);
// The time-signature parenthesis (left or right) sized to the signature's height; returns
// the x right of the glyph.
int32_t DrawMeterParenthesis (int32_t x, int32_t top, int32_t bottom, bool left);
// A filled triangle in the context's colour: horizontal points along +x for a positive
// width, vertical along +y for a positive height.
void DrawTriangleArrow (juce::Graphics& g, int32_t x, int32_t y, int32_t width, int32_t height, bool horizontal);
// The sunken panel face behind the time display and similar panes: filled in the theme's
// panel colour (black in theme 1) with a 2-pixel bevel, dark top-left, light bottom-right.
void DrawSunkenPanel (juce::Graphics& g, int width, int height);
} // namespace kantorel
