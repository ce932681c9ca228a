#include "platform/FallbackTypeface.h"

#include "platform/Fonts.h"

#include <gtest/gtest.h>

using namespace kantorel::platform;

namespace
{
juce::Typeface::Ptr UiTypeface()
{
    return juce::Font ("Arial", 15.0f, juce::Font::plain).getTypefacePtr();
}

bool HasDejaVuSans()
{
    auto t = juce::Font::getDefaultTypefaceForFont (juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain));
    return t != nullptr && t->getName() == "DejaVu Sans";
}
} // namespace

// The user-interface font lacks the flat sign, the tie and most arrows and shapes; its
// typeface draws them from a font that has them, at the size of its own letters, instead
// of its box.
TEST (FallbackTypeface, CharactersTheUiFontLacksAreDrawnFromAFontThatHasThem)
{
    auto typeface = UiTypeface();
    auto* withFallback = dynamic_cast<FallbackTypeface*> (typeface.get());
    ASSERT_NE (withFallback, nullptr) << "the look-and-feel gives the UI font its fallbacks";
    auto& main = *withFallback->mainTypeface();
    const auto box = OutlineOfCharacter (main, 0xFFFF);
    ASSERT_FALSE (box.isEmpty());
    const float capital = OutlineOfCharacter (*typeface, 'B').getBounds().getHeight();
    ASSERT_GT (capital, 0.0f);

    struct Row { juce::juce_wchar c; const char* what; bool needsDejaVu; };
    const Row rows[] = {
        {0x266D, "flat", false}, {0x266E, "natural", false},
        {0x2040, "tie", true}, {0x2197, "arrow", true}, {0x25EF, "circle", true},
    };
    const bool dejaVu = HasDejaVuSans();
    for (const auto& row : rows)
    {
        if (row.needsDejaVu && !dejaVu)
            continue;
        EXPECT_EQ (OutlineOfCharacter (main, row.c), box) << row.what << ": the UI font itself has no glyph";
        const auto drawn = OutlineOfCharacter (*typeface, row.c);
        EXPECT_FALSE (drawn.isEmpty()) << row.what;
        EXPECT_NE (drawn, box) << row.what;
        EXPECT_NE (withFallback->faceOf (row.c), -1) << row.what;
        // Neither a speck nor a page-high sign beside the letters.
        const auto bounds = drawn.getBounds();
        const float size = std::max (bounds.getWidth(), bounds.getHeight());
        EXPECT_GT (size, capital * 0.4f) << row.what;
        EXPECT_LT (size, capital * 2.0f) << row.what;
    }
}

// Text the UI font has keeps its glyphs and spacing; a fallback character takes its
// place in the line, so the words after it move by its width.
TEST (FallbackTypeface, TextTheUiFontHasIsLaidOutAsBefore)
{
    auto typeface = UiTypeface();
    auto* withFallback = dynamic_cast<FallbackTypeface*> (typeface.get());
    ASSERT_NE (withFallback, nullptr);
    auto& main = *withFallback->mainTypeface();
    const juce::String latin ("AVAToday, Major");
    juce::Array<int> glyphs, mainGlyphs;
    juce::Array<float> offsets, mainOffsets;
    typeface->getGlyphPositions (latin, glyphs, offsets);
    main.getGlyphPositions (latin, mainGlyphs, mainOffsets);
    EXPECT_EQ (glyphs, mainGlyphs);
    EXPECT_EQ (offsets, mainOffsets);
    EXPECT_FLOAT_EQ (typeface->getStringWidth (latin), main.getStringWidth (latin));
    // Drawn exactly as before: the same edge table for a letter at a hinted size.
    const auto scale = juce::AffineTransform::scale (12.0f);
    std::unique_ptr<juce::EdgeTable> drawn (typeface->getEdgeTableForGlyph (glyphs[0], scale, 12.0f));
    std::unique_ptr<juce::EdgeTable> before (main.getEdgeTableForGlyph (mainGlyphs[0], scale, 12.0f));
    ASSERT_NE (drawn, nullptr);
    ASSERT_NE (before, nullptr);
    EXPECT_EQ (drawn->getMaximumBounds(), before->getMaximumBounds());

    const auto flat = juce::String ("B") + juce::String::charToString (0x266D) + " Major";
    glyphs.clear();
    offsets.clear();
    typeface->getGlyphPositions (flat, glyphs, offsets);
    ASSERT_EQ (glyphs.size(), flat.length());
    ASSERT_EQ (offsets.size(), flat.length() + 1);
    for (int i = 1; i < offsets.size(); ++i)
        EXPECT_GT (offsets[i], offsets[i - 1]) << i;
    EXPECT_FLOAT_EQ (typeface->getStringWidth (flat), offsets.getLast());
    juce::Path path;
    EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[1], path));
    EXPECT_FALSE (path.isEmpty());
}

// The music font draws its own glyphs: it gets no fallbacks.
TEST (FallbackTypeface, BundledFontsStayAsTheyAre)
{
    auto* bundled = findBundledFont ("VardeloU");
    if (bundled == nullptr)
        GTEST_SKIP() << "no bundled music font";
    EXPECT_EQ (withFallbacks (bundled->typeface), bundled->typeface);
    EXPECT_EQ (juce::Font ("VardeloU", 20.0f, juce::Font::plain).getTypefacePtr(), bundled->typeface);
}
