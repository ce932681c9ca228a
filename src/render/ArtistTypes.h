#pragma once
// The value types the renderer interface passes, and the small font context it reads from
// the document's font table (filled by the model; defaults stand in until then).

#include "settings/FontTable.h"
#include "settings/FontMap.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
// {x, y, width, height} in drawing units.
using Rect = juce::Rectangle<int32_t>;

// A cubic curve {start, control 1, control 2, end}.
struct TBezier
{
    juce::Point<int32_t> start, control1, control2, end;
};

// A tie: start, the x of its shoulder, the y of its height, end.
struct TTieShape
{
    int32_t startX = 0, startY = 0, shoulderX = 0, heightY = 0, endX = 0, endY = 0;
};

// A saved font state (the element of the font stack).
struct TFontState
{
    int32_t family = 0;
    float size = 0.0f;
    int32_t style = 0;
};

// Font metrics in drawing units.
struct TFontMetrics
{
    int32_t ascent = 0, descent = 0, width = 0, extra = 0;
};

// What the renderer reads of the document's font table and settings.
// The family names and default fonts come from the application font table (FontTable()).
struct ArtistFontContext
{
    std::vector<TFontMapEntry>* fontMap = nullptr; // the current score's, or none

    void Reset();
};


// The framework font for a font state: the font-table family (the default text font's
// family when the index lies outside the table) with the style bits, at point height
// size, its height then multiplied by 1.3. Music families are sized by their em (SMuFL:
// four staff spaces per em), so an em of a music font of size s is 1.3 s.
juce::Font MakeArtistFont (int family, float size, int style);
} // namespace kantorel
