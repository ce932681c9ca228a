// Stacked music digits, meter parentheses and the triangle arrow.

#include "settings/FontTable.h"
#include "render/MusicDigits.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::RecordingArtist;

namespace
{
struct MusicDigits : ::testing::Test
{
    // DrawMusicDigits and DrawMeterParenthesis take no renderer, so the recorder must be current
    // before they run. The log is cleared last so that choosing the font leaves no entries in it.
    void SetUp() override
    {
        Render().current = &a; // the reset made the screen renderer current
        a.SetMusicFont (24, 0);
        a.clear();
    }
    std::vector<std::pair<uint32_t, double>> Drawn() const
    {
        std::vector<std::pair<uint32_t, double>> out;
        for (auto& c : a.calls ("DrawGlyph"))
            out.emplace_back (c.code, c.arg (0));
        return out;
    }
    RecordingArtist a;
};
} // namespace

TEST_F (MusicDigits, SingleDigitsCentreOnTheWider)
{
    const int w3 = a.GetGlyphWidth (0xE083), w4 = a.GetGlyphWidth (0xE084), m = std::max (w3, w4);
    // The return value is the right edge of the wider number, where drawing can go on.
    EXPECT_EQ (DrawMusicDigits (100, 10, 30, 3, 4, false), 100 + m);
    auto g = a.calls ("DrawGlyph");
    ASSERT_EQ (g.size(), 2u);
    EXPECT_EQ (g[0].code, 0xE083u);
    EXPECT_EQ (g[1].code, 0xE084u);
    // The halves are cut separately, which is not the same as (m - w3) / 2: widths of 14 and 11
    // give 7 - 5 = 2, not 1.
    EXPECT_EQ (g[0].arg (0), 100 + m / 2 - w3 / 2);
    EXPECT_EQ (g[0].arg (1), 10);
    EXPECT_EQ (g[1].arg (0), 100 + m / 2 - w4 / 2);
    EXPECT_EQ (g[1].arg (1), 30);
}

TEST_F (MusicDigits, NarrowerNumberCentresWithOneExtraUnit)
{
    const int w1 = a.GetGlyphWidth (0xE081), w2 = a.GetGlyphWidth (0xE082), w8 = a.GetGlyphWidth (0xE088);
    const int s1 = w1 + w2;
    // The expected positions hold only if 12 is wider than 8; otherwise the 12 would be the one to
    // be centred.
    ASSERT_GT (s1, w8);
    EXPECT_EQ (DrawMusicDigits (100, 10, 30, 12, 8, false), 100 + s1);
    // The wider number starts at x itself and its second digit follows after the width of the
    // first.
    const auto expected = std::vector<std::pair<uint32_t, double>> {
        { 0xE081, 100 }, { 0xE082, 100 + w1 }, { 0xE088, 100 + s1 / 2 - w8 / 2 + 1 } };
    EXPECT_EQ (Drawn(), expected);
}

TEST_F (MusicDigits, PlainDigitsOnlyInTextFonts)
{
    // The last argument asks for plain digits, but a music font overrules it, whether it is the
    // configured one or Bravura. Only with the text font does the character 3 come through.
    DrawMusicDigits (0, 10, 30, 3, 4, true); // current font is the music font
    EXPECT_EQ (a.calls ("DrawGlyph")[0].code, 0xE083u);
    a.clear();
    const int bravura = FindFontFamily ("Bravura", false);
    ASSERT_GE (bravura, 0);
    a.SetFont (bravura, 24, 0);
    DrawMusicDigits (0, 10, 30, 3, 4, true);
    EXPECT_EQ (a.calls ("DrawGlyph")[0].code, 0xE083u);
    a.clear();
    a.SetDefaultTextFont();
    DrawMusicDigits (0, 10, 30, 3, 4, true);
    EXPECT_EQ (a.calls ("DrawGlyph")[0].code, (uint32_t) '3');
}

TEST_F (MusicDigits, MeterParenthesisSizedToTheSignature)
{
    const auto before = a.GetFont();
    const int end = DrawMeterParenthesis (50, 100, 140, true);
    auto g = a.calls ("DrawGlyph");
    ASSERT_EQ (g.size(), 1u);
    EXPECT_EQ (g[0].code, 0xE094u);
    // Both end rows count, so the height is 140 - 100 + 1 = 41, and its half, cut to 20, puts the
    // glyph at y 120.
    EXPECT_EQ (g[0].arg (1), 100 + 41 / 2);
    EXPECT_FLOAT_EQ (g[0].font.size, 30.0f);
    EXPECT_EQ (a.GetFont().size, before.size);
    // Widths follow the current font, and the call has put back the earlier size. The parenthesis
    // size of 30 must be set again to measure what was drawn.
    a.SetMusicFont (30, -1);
    EXPECT_EQ (end, 50 + a.GetGlyphWidth (0xE094));
    a.clear();
    DrawMeterParenthesis (50, 100, 140, false);
    EXPECT_EQ (a.calls ("DrawGlyph")[0].code, 0xE095u);
}

TEST_F (MusicDigits, TriangleArrowPointsAlongTheSignOfItsLength)
{
    struct Case
    {
        int w, h;
        bool horizontal;
        juce::Point<int> inside, outside;
    };
    // The tip lies on the side given by the sign: a width of -10 from x 20 inks the pixel at 17
    // and leaves 23 empty. With horizontal false, the sign of the height decides.
    for (const auto& c : { Case { 10, 10, true, { 23, 20 }, { 17, 20 } }, Case { -10, 10, true, { 17, 20 }, { 23, 20 } },
                           Case { 10, 10, false, { 20, 23 }, { 20, 17 } },
                           Case { 10, -10, false, { 20, 17 }, { 20, 23 } } })
    {
        // The image starts out fully transparent, so any alpha above 0 is paint from the arrow.
        juce::Image img (juce::Image::ARGB, 40, 40, true);
        {
            // The context ends with this block, before the pixels are read, so that its drawing
            // has reached the image.
            juce::Graphics g (img);
            g.setColour (juce::Colours::red);
            DrawTriangleArrow (g, 20, 20, c.w, c.h, c.horizontal);
        }
        EXPECT_GT (img.getPixelAt (c.inside.x, c.inside.y).getAlpha(), 0) << c.w << " " << c.h;
        EXPECT_EQ (img.getPixelAt (c.outside.x, c.outside.y).getAlpha(), 0) << c.w << " " << c.h;
    }
}
