#pragma once
// A text typeface that draws the characters it lacks from other fonts. JUCE on Linux draws
// a character missing from a font as the font's .notdef box; the user-interface font has
// no flat sign, no tie and few arrows or shapes, which menus, labels and palettes show.

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace kantorel::platform
{
// The outline a typeface draws for one character, in its glyph units (empty when it
// gives no single glyph).
juce::Path OutlineOfCharacter (juce::Typeface& typeface, juce::juce_wchar c);

// One font that stands in for characters the main typeface lacks.
struct FallbackFace
{
    juce::Typeface::Ptr typeface;
    float scale = 1.0f;                  // its outlines scaled so that its em equals the main one's
    std::vector<uint32_t> codePoints;    // sorted; empty: ask the typeface itself
};

class FallbackTypeface : public juce::Typeface
{
public:
    FallbackTypeface (juce::Typeface::Ptr main, std::vector<FallbackFace> fallbacks);

    float getAscent() const override { return main->getAscent(); }
    float getDescent() const override { return main->getDescent(); }
    float getHeightToPointsFactor() const override { return main->getHeightToPointsFactor(); }
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    // The main typeface rasterises its own glyphs (the framework's default would hint them
    // vertically, which the main typeface does not).
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;

    const juce::Typeface::Ptr& mainTypeface() const { return main; }
    // The face that draws a character: -1 for the main typeface, else a fallback's index.
    int faceOf (juce::juce_wchar c);

private:
    juce::Typeface::Ptr main;
    std::vector<FallbackFace> fallbacks;
    juce::Path mainBox;                     // the main typeface's outline of a missing character
    std::vector<juce::Path> fallbackBoxes;
    std::vector<int8_t> faces;              // per code point below 0x10000: -2 not yet known
    juce::SpinLock lock;

    int findFace (juce::juce_wchar c);
};

// The typeface of a user-interface font with the fallbacks the system has: DejaVu Sans
// when installed, then the bundled music font (flat, sharp and natural signs, the musical
// symbols block). A bundled font, or one without any fallback, is returned as it is; the
// same main typeface gives the same wrapper.
juce::Typeface::Ptr withFallbacks (juce::Typeface::Ptr main);
} // namespace kantorel::platform
