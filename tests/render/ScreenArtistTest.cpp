// The screen renderer drawing into an image, headless.

#include "app/ResetAll.h"
#include "platform/Fonts.h"
#include "render/Artist.h"
#include "support/MusicFontMetrics.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::glyphMetrics;

namespace
{
// The bounds of the pixels darker than half brightness, or empty.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int x0 = area.getRight(), y0 = area.getBottom(), x1 = -1, y1 = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
            {
                x0 = std::min (x0, x), y0 = std::min (y0, y);
                x1 = std::max (x1, x), y1 = std::max (y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1);
}

// A white image with the screen renderer drawing into it in black.
struct Canvas
{
    juce::Image image{juce::Image::RGB, 400, 300, true};
    std::unique_ptr<juce::Graphics> g;
    CArtist& artist;

    Canvas() : artist (Render().screen)
    {
        ResetAll(); // each canvas starts from a fresh renderer, also within one test
        g = std::make_unique<juce::Graphics> (image);
        g->fillAll (juce::Colours::white);
        artist.SetGraphics (g.get());
        artist.SetColour (juce::Colours::black);
    }
    ~Canvas() { artist.SetGraphics (nullptr); }
    juce::Rectangle<int> ink()
    {
        g.reset(); // flush
        return inkBounds (image);
    }
};
} // namespace

TEST (ScreenArtist, FillsLandOnTheirPixels)
{
    Canvas c;
    c.artist.FillRect (10, 20, 30, 40);
    EXPECT_EQ (c.ink(), juce::Rectangle<int> (10, 20, 30, 40));
}

TEST (ScreenArtist, EachPrimitiveInksItsArea)
{
    struct Case
    {
        const char* name;
        std::function<void (CArtist&)> draw;
        juce::Rectangle<int> expected; // ink must lie inside, and reach near each edge
    };
    const std::vector<Case> cases = {
        {"horizontal line", [] (CArtist& a) { a.DrawLine (20, 50, 220, 50, 4); }, {20, 48, 200, 4}},
        {"vertical line", [] (CArtist& a) { a.DrawLine (60, 30, 60, 130, 4); }, {58, 30, 4, 101}},
        {"sloped thick line", [] (CArtist& a) { a.DrawThickLine (20, 20, 120, 120, 6, true); }, {17, 17, 106, 106}},
        {"ellipse", [] (CArtist& a) { a.FillEllipse (100, 100, 80, 40); }, {100, 100, 80, 40}},
        {"rounded rectangle", [] (CArtist& a) { a.FillRoundRectF (50, 60, 100, 50, 10); }, {50, 60, 100, 50}},
        {"rectangle outline",
         [] (CArtist& a) {
             a.StrokeRect ({30, 40, 100, 60}, 3);
         },
         {30, 40, 100, 60}},
        {"filled path",
         [] (CArtist& a)
         {
             juce::Path p;
             p.addTriangle (50, 50, 150, 50, 100, 150);
             a.FillPath (p);
         },
         {50, 50, 100, 100}},
        {"solid slur",
         [] (CArtist& a) {
             a.DrawCurve ({{40, 150}, {100, 80}, {200, 80}, {260, 150}}, 4, 0, 0);
         },
         {38, 95, 224, 58}},
        {"stroked curve",
         [] (CArtist& a) {
             a.StrokeCurve ({{40, 150}, {100, 80}, {200, 80}, {260, 150}}, 3, 0);
         },
         {38, 95, 224, 58}},
        {"text",
         [] (CArtist& a)
         {
             a.SetFont (0, 20, 0);
             a.DrawText (50, 100, "Hello");
         },
         {50, 70, 80, 32}},
    };
    for (const auto& k : cases)
    {
        Canvas c;
        k.draw (c.artist);
        auto ink = c.ink();
        ASSERT_FALSE (ink.isEmpty()) << k.name;
        EXPECT_TRUE (k.expected.expanded (1).contains (ink)) << k.name << ": " << ink.toString();
        EXPECT_GE (ink.getWidth(), k.expected.getWidth() / 2) << k.name << ": " << ink.toString();
    }
}

TEST (ScreenArtist, MusicGlyphsLandWhereTheFontMetricsSay)
{
    // A music font of size s has an em of 1.3 s, four staff spaces.
    ASSERT_NE (platform::findBundledFont ("VardeloU"), nullptr) << "the bundled music font is not installed";
    const float size = 40.0f, space = 1.3f * size / 4.0f;
    const float x = 100.0f, y = 180.0f;
    for (uint16_t code : {0xE050, 0xE062, 0xE0A4, 0xE262, 0xE260, 0xE4E5, 0xE4E3, 0xE240, 0xE084, 0xE522, 0xE4C0})
    {
        Canvas c;
        c.artist.SetMusicFont (static_cast<int32_t> (size), 0);
        c.artist.DrawGlyph (x, y, code);
        auto ink = c.ink();
        auto* m = glyphMetrics (code);
        ASSERT_NE (m, nullptr);
        ASSERT_FALSE (ink.isEmpty()) << std::hex << code;
        EXPECT_NEAR (ink.getX(), x + m->sw.x * space, 1.5) << std::hex << code;
        EXPECT_NEAR (ink.getRight(), x + m->ne.x * space, 1.5) << std::hex << code;
        EXPECT_NEAR (ink.getY(), y - m->ne.y * space, 1.5) << std::hex << code;
        EXPECT_NEAR (ink.getBottom(), y - m->sw.y * space, 1.5) << std::hex << code;
        EXPECT_NEAR (c.artist.GetGlyphWidthF (code), m->advance * space, 0.05) << std::hex << code;
    }
}

TEST (ScreenArtist, TheFixedMetricsMatchTheBundledFont)
{
    // Every code point of the fixture table has the advance the real font gives it.
    ASSERT_NE (platform::findBundledFont ("VardeloU"), nullptr) << "the bundled music font is not installed";
    auto& a = Render().screen;
    a.SetMusicFont (100, 0);
    const double space = 1.3 * 100 / 4.0;
    for (const auto& m : kantorel::test::allGlyphMetrics())
        EXPECT_NEAR (a.GetCharWidthF (m.code) / space, m.advance, 0.005) << m.name;
}

TEST (ScreenArtist, ClipKeepsDrawingInside)
{
    Canvas c;
    EXPECT_TRUE (c.artist.ClipToRect ({50, 50, 20, 20}));
    c.artist.FillRect (0, 0, 400, 300);
    EXPECT_EQ (c.ink(), juce::Rectangle<int> (50, 50, 20, 20));

    Canvas d;
    EXPECT_FALSE (d.artist.ClipToRect ({500, 500, 20, 20}));
}

TEST (ScreenArtist, SaveAndRestoreBracketColourAndClip)
{
    Canvas c;
    c.artist.SaveState();
    c.artist.ClipToRect ({0, 0, 10, 10});
    c.artist.SetColour (juce::Colours::white);
    c.artist.RestoreState();
    c.artist.FillRect (100, 100, 10, 10);
    EXPECT_EQ (c.ink(), juce::Rectangle<int> (100, 100, 10, 10));
}

TEST (ScreenArtist, HairlinesDrawLight)
{
    Canvas c;
    c.artist.DrawVLine (100, 10, 200, 0.3f, 0); // 0.5 wide at opacity 0.5
    c.artist.FillRect (200, 10, 5, 5);          // opacity back to 1 afterwards
    c.g.reset();
    EXPECT_GT (c.image.getPixelAt (100, 100).getBrightness(), 0.6f);
    EXPECT_LT (c.image.getPixelAt (100, 100).getBrightness(), 0.99f);
    EXPECT_LT (c.image.getPixelAt (202, 12).getBrightness(), 0.01f);
}

TEST (ScreenArtist, HairlinesKeepATranslucentColour)
{
    Canvas c;
    c.artist.SetColour (juce::Colours::black.withAlpha (0.5f));
    c.artist.DrawVLine (100, 10, 200, 0.3f, 0);
    c.artist.DrawStem (150, 10, 200, false, 0.5f);
    c.artist.FillRect (200, 10, 5, 5);
    c.g.reset();
    const float b = c.image.getPixelAt (202, 12).getBrightness();
    EXPECT_NEAR (b, 0.5f, 0.05f); // still half opaque
}

TEST (ScreenArtist, RotatedTextTurnsClockwise)
{
    Canvas c;
    c.artist.SetFont (0, 20, 0);
    c.artist.DrawTextRotated ("MMMMMM", 100, 50, 90);
    auto ink = c.ink();
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GT (ink.getHeight(), ink.getWidth() * 2); // runs downwards
    EXPECT_GE (ink.getY(), 45);
}

TEST (ScreenArtist, WithoutGraphicsNothingFailsAndMeasuringWorks)
{
    auto& a = Render().screen;
    a.SetMusicFont (40, 0);
    a.DrawGlyph (10, 10, 0xE050);
    a.DrawCurve ({{0, 0}, {10, 10}, {20, 10}, {30, 0}}, 2, 0, 1);
    a.DrawDashedLine (0, 0, 100, 0, 1);
    a.DrawBrace (10, 0, 100, 10);
    a.EraseRect ({0, 0, 10, 10});
    Rect clip;
    a.GetClipBounds (clip);
    EXPECT_TRUE (clip.isEmpty());
    EXPECT_NEAR (a.GetGlyphWidthF (0xE050), 2.684 * 13.0, 0.1);
}

TEST (ScreenArtist, DegenerateStrokesEnd)
{
    // Zero thickness would make dash and dot steps of zero, a negative dash a backward
    // step and a line of 10^9 units millions of dashes: each ends, and draws only what
    // its values still describe.
    juce::Path diagonal;
    diagonal.lineTo (300, 200);
    struct Case
    {
        const char* name;
        std::function<void (CArtist&)> draw;
        juce::Rectangle<int> expected; // empty: the image stays white
    };
    const std::vector<Case> cases = {
        {"dashed line without thickness", [] (CArtist& a) { a.DrawDashedLine (0, 0, 300, 200, 0.0f); }, {}},
        {"dotted path without thickness", [&] (CArtist& a) { a.StrokePath (diagonal, 2, 0.0f); }, {}},
        {"empty text fitted", [] (CArtist& a) { a.FitTextWidth ("", 100); }, {}},
        // The negative dash falls back to the default dash: dashes along the whole path.
        {"dashed path with a negative dash", [&] (CArtist& a) { a.StrokePath (diagonal, 1, 2.0f, -5.0f, 0.0f); },
         {0, 0, 300, 200}},
        // The first dash of a line far longer than the image covers the image's top row.
        {"dashes of a huge line", [] (CArtist& a) { a.DrawStyledLine (0, 0, 1.0e9f, 0, 3, 1); }, {0, 0, 400, 1}},
    };
    for (const auto& k : cases)
    {
        Canvas c;
        k.draw (c.artist);
        const auto ink = c.ink();
        if (k.expected.isEmpty())
        {
            EXPECT_TRUE (ink.isEmpty()) << k.name << ": " << ink.toString();
            continue;
        }
        EXPECT_TRUE (k.expected.expanded (2).contains (ink)) << k.name << ": " << ink.toString();
        EXPECT_GE (ink.getWidth(), k.expected.getWidth() - 4) << k.name << ": " << ink.toString();
        EXPECT_GE (ink.getHeight(), k.expected.getHeight() - 4) << k.name << ": " << ink.toString();
    }

    // Fitting an empty text leaves the font as it was for the next text (one canvas at a
    // time: they share the screen renderer).
    const auto hello = [] (bool fitEmptyFirst)
    {
        Canvas c;
        c.artist.SetFont (0, 20, 0);
        if (fitEmptyFirst)
            c.artist.FitTextWidth ("", 100);
        c.artist.DrawText (50, 100, "Hello");
        return c.ink();
    };
    const auto expected = hello (false);
    ASSERT_FALSE (expected.isEmpty());
    EXPECT_EQ (hello (true), expected);
}
