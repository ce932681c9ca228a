/*
 * Draws text through a wrapper typeface that takes each character the main font lacks from the
 * first fallback font that has it. withFallbacks builds the wrapper and keeps it under its main
 * typeface. In the wrapper, getGlyphPositions asks faceOf for the face of a character and packs
 * that face into the glyph number; the outline and edge-table methods unpack it, so a number is
 * good just for the wrapper that gave it. A font counts as lacking a character when it draws the
 * same outline as for a noncharacter.
 */
#include "platform/FallbackTypeface.h"

#include "platform/Fonts.h"
#include "platform/GlyphCoverage.h"

#include <map>

namespace kantorel::platform
{
namespace
{
// Fallback glyph numbers carry their face above the 21 bits of a code point (the
// FreeType typefaces number glyphs by character).
constexpr int kFaceShift = 21;
constexpr int kCodeMask = (1 << kFaceShift) - 1;
constexpr juce::juce_wchar kMissing = 0xFFFF; // a noncharacter: every font draws its box for it

// A character the typeface draws as its box (or, with an empty box, as nothing).
bool drawsAsBox (juce::Typeface& typeface, const juce::Path& box, juce::juce_wchar c)
{
    // Whitespace has no outline, so with a font whose box is empty it would otherwise count as
    // missing.
    return !juce::CharacterFunctions::isWhitespace (c) && OutlineOfCharacter (typeface, c) == box;
}

// Height of the ascender-to-descender box per em: JUCE's glyph units are that box.
float heightPerEmOf (const juce::Typeface& typeface)
{
    const auto name = typeface.getName();
    if (auto* bundled = findBundledFont (name))
        return bundled->metrics.heightPerEm();
    const auto style = typeface.getStyle();
    if (auto m = installedFontMetrics (name, style.containsIgnoreCase ("bold"),
                                       style.containsIgnoreCase ("italic") || style.containsIgnoreCase ("oblique")))
        return m->heightPerEm();
    return 1.15f; // the usual sans-serif proportion
}
} // namespace

juce::Path OutlineOfCharacter (juce::Typeface& typeface, juce::juce_wchar c)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
    juce::Path path;
    if (glyphs.size() == 1)
        typeface.getOutlineForGlyph (glyphs[0], path);
    return path;
}

// The base class is initialised before the members, so it reads the name and style before main
// takes the pointer out of m.
FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr m, std::vector<FallbackFace> f)
    : juce::Typeface (m->getName(), m->getStyle()), main (std::move (m)), fallbacks (std::move (f)),
      faces (0x10000, (int8_t) -2)
{
    mainBox = OutlineOfCharacter (*main, kMissing);
    // A face with a code point list gets an empty path here, which keeps the indexes of
    // fallbackBoxes and fallbacks equal.
    for (auto& face : fallbacks)
        fallbackBoxes.push_back (face.codePoints.empty() ? OutlineOfCharacter (*face.typeface, kMissing) : juce::Path());
}

int FallbackTypeface::findFace (juce::juce_wchar c)
{
    if (c < 0x80 || !drawsAsBox (*main, mainBox, c))
        return -1;
    for (size_t i = 0; i < fallbacks.size(); ++i)
    {
        const auto& face = fallbacks[i];
        const bool has = face.codePoints.empty() ? !drawsAsBox (*face.typeface, fallbackBoxes[i], c)
                                                 : coversCodePoint (face.codePoints, (uint32_t) c);
        if (has)
            return (int) i;
    }
    // No face has the character, so the main typeface draws its own box for it.
    return -1;
}

int FallbackTypeface::faceOf (juce::juce_wchar c)
{
    if (c < 0 || c > kCodeMask)
        return -1;
    // The lock guards the lazily filled table. It is not re-entrant, so findFace must not call
    // faceOf or this wrapper's getGlyphPositions.
    const juce::SpinLock::ScopedLockType hold (lock);
    if (c >= 0x10000)
        return findFace (c); // rare: not kept
    auto& known = faces[(size_t) c];
    if (known == -2)
        known = (int8_t) findFace (c);
    return known;
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets)
{
    xOffsets.add (0.0f);
    float x = 0.0f;
    // Runs of characters of one face, so that the main typeface keeps its kerning.
    for (auto t = text.getCharPointer(); !t.isEmpty();)
    {
        const auto start = t;
        const int face = faceOf (*t);
        // The first character matches its own face, so a run holds at least one character and the
        // outer loop advances.
        while (!t.isEmpty() && faceOf (*t) == face)
            ++t;
        const juce::String run (start, t);
        auto& typeface = face < 0 ? *main : *fallbacks[(size_t) face].typeface;
        const float scale = face < 0 ? 1.0f : fallbacks[(size_t) face].scale;
        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        typeface.getGlyphPositions (run, runGlyphs, runOffsets);
        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            const int g = runGlyphs[i];
            // The face is stored plus one, so that zero in the upper bits means the main typeface.
            // U+266D from fallback 0 becomes (1 << 21) | 0x266D = 0x20266D. Main glyph numbers
            // pass unchanged and have to stay below 1 << 21.
            glyphs.add (face < 0 ? g : (((face + 1) << kFaceShift) | (g & kCodeMask)));
            // Offsets number one more than glyphs: after the leading 0, each entry is where a
            // glyph ends. A main run ending at 0.6, then a fallback glyph 0.5 wide at scale 0.9,
            // gives 0, 0.6, 1.05.
            xOffsets.add (x + runOffsets[i + 1] * scale);
        }
        if (!runOffsets.isEmpty())
            x += runOffsets.getLast() * scale;
    }
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // Empty text gives 0, as getGlyphPositions adds the leading 0 before it looks at the text.
    return offsets.getLast();
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    const int face = (glyphNumber >> kFaceShift) - 1;
    if (face < 0)
        return main->getOutlineForGlyph (glyphNumber, path);
    if (face >= (int) fallbacks.size())
        return false;
    const auto& f = fallbacks[(size_t) face];
    if (!f.typeface->getOutlineForGlyph (glyphNumber & kCodeMask, path))
        return false;
    // This scales the whole path, so the caller must hand in an empty one, as getEdgeTableForGlyph
    // does.
    path.applyTransform (juce::AffineTransform::scale (f.scale));
    return true;
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    if ((glyphNumber >> kFaceShift) == 0)
        return main->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
    juce::Path path;
    if (!getOutlineForGlyph (glyphNumber, path) || path.isEmpty())
        return nullptr;
    return new juce::EdgeTable (path.getBoundsTransformed (transform).getSmallestIntegerContainer().expanded (1, 0),
                                path, transform);
}

juce::Typeface::Ptr withFallbacks (juce::Typeface::Ptr main)
{
    if (main == nullptr || dynamic_cast<FallbackTypeface*> (main.get()) != nullptr)
        return main;
    for (auto& [family, font] : Fonts().bundled)
        if (font->typeface == main)
            return main;
    static juce::CriticalSection guard;
    // Held from lookup to insertion, so that two threads asking for the same typeface get one
    // wrapper.
    const juce::ScopedLock hold (guard);
    auto& made = Fonts().withFallbacks;
    if (auto it = made.find (main.get()); it != made.end())
        return it->second;

    // An em is 1 / heightPerEm glyph units. With 1.2 for the main font and 1.5 for a fallback, the
    // scale is 1.5 / 1.2 = 1.25, and the fallback's em of 0.667 grows to the main font's 0.833.
    const float mainPerEm = heightPerEmOf (*main);
    std::vector<FallbackFace> fallbacks;
    // The framework gives another family for one that is not installed: only DejaVu counts.
    const juce::String textFallback ("DejaVu Sans");
    if (!main->getName().equalsIgnoreCase (textFallback))
    {
        // DejaVu names its upright face "Book"; the framework would otherwise take any face
        // of the family, its light or oblique one among them.
        juce::Font text (textFallback, main->getStyle().containsIgnoreCase ("bold") ? "Bold" : "Book", 12.0f);
        if (auto typeface = juce::Font::getDefaultTypefaceForFont (text);
            typeface != nullptr && typeface->getName().equalsIgnoreCase (textFallback))
            fallbacks.push_back ({typeface, heightPerEmOf (*typeface) / mainPerEm, {}});
    }
    // Added last, so the text fallback wins where both have a character.
    if (auto* music = findBundledFont ("Bravura"))
        fallbacks.push_back ({music->typeface, music->metrics.heightPerEm() / mainPerEm,
                              bundledFontCodePoints ("Bravura")});
    juce::Typeface::Ptr result = main;
    if (!fallbacks.empty())
        result = new FallbackTypeface (main, std::move (fallbacks));
    // The key is a bare pointer; the stored value holds a reference to main, so its address cannot
    // pass to another typeface while the entry stands. Without fallbacks main itself is stored,
    // which saves a second search.
    made[main.get()] = result;
    return result;
}
} // namespace kantorel::platform
