// The composite music symbols, seen through the glyphs and primitives they draw.

#include "render/Artist.h"
#include "support/MusicFontMetrics.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::RecordingArtist;
using Codes = std::vector<uint32_t>;

namespace
{
// Calls the drawing operations on an artist that records glyphs, texts and primitives instead of
// painting them, and compares the record with numbers worked out from the font size. The size is
// 24, so the em is 24 x 1.3 = 31.2 and a staff space is a quarter of that, 7.8. The log grows with
// each call, so tests clear it between cases unless they want the calls together.
struct Glyphs : ::testing::Test
{
    void SetUp() override
    {
        a.SetMusicFont (24, 0); // em 31.2, staff space 7.8
    }
    RecordingArtist a;
};
} // namespace

TEST_F (Glyphs, SingleGlyphOperations)
{
    a.DrawRest (10, 50, 3);
    a.DrawAugDot (20, 50);
    a.DrawAccidental (30, 50, 1);
    a.DrawAccidental (30, 50, 5);
    a.DrawAccidental (30, 50, 0); // no such kind
    a.DrawRest (10, 50, 9);       // no such rest
    // Six calls leave four glyphs, because the two kinds that do not exist draw nothing and do not
    // fall back to another symbol.
    EXPECT_EQ (a.glyphCodes(), (Codes{0xE4E5, 0xE1E7, 0xE262, 0xE264}));
    EXPECT_TRUE (a.unknownGlyphs.empty());
}

// 24 x 1.1 is 26.4, drawn as 26. The larger size holds only for the glyph itself: the artist is
// back at 24 afterwards.
TEST_F (Glyphs, ClefsDrawAtElevenTenthsOfTheSize)
{
    struct Case
    {
        int clef;
        uint32_t code;
    };
    for (auto [clef, code] :
         std::vector<Case>{{0, 0xE050}, {1, 0xE062}, {4, 0xE05C}, {7, 0xE053}, {10, 0xE064}, {13, 0xE06D}})
    {
        a.clear();
        a.DrawClef (10, 40, clef);
        auto g = a.glyphs();
        ASSERT_EQ (g.size(), 1u) << clef;
        EXPECT_EQ (g[0].code, code) << clef;
        EXPECT_EQ (g[0].font.size, 26) << clef;
        EXPECT_EQ (a.fontSize, 24) << clef;
    }
    a.clear();
    // One past the last clef of the list above, and nothing may be drawn.
    a.DrawClef (10, 40, 14);
    EXPECT_TRUE (a.glyphs().empty());
}

TEST_F (Glyphs, NoteSymbolsWithFlags)
{
    a.DrawNoteSymbol (10, 100, 3, true);
    a.DrawNoteSymbol (10, 100, 4, false);
    EXPECT_EQ (a.glyphCodes(), (Codes{0xE1D5, 0xE1D8}));

    a.clear();
    // Value 7 takes the plain symbol of value 3 and adds one flag and two internal flags; value 6
    // below has one internal flag fewer.
    a.DrawNoteSymbol (10, 100, 7, true);
    EXPECT_EQ (a.glyphCodes(), (Codes{0xE1D5, 0xE242, 0xE250, 0xE250}));
    // The flags hang on the stem at x + head width - 1, each internal flag 2w/3 higher.
    const int w = juce::roundToInt (1.18 * 7.8);
    auto g = a.glyphs();
    EXPECT_EQ (g[1].x, std::trunc (10 + w - 1));
    // With w = 9 the stem reach is 26.1, so 73.9 is cut to 73 and the first flag stands at 82. The
    // next two stand at 76 and 70. The cut comes before w is added, as in the drawing.
    const int first = static_cast<int> (100 - 2.9 * w) + w;
    EXPECT_EQ (g[1].y, first);
    EXPECT_EQ (g[2].y, first - (2 * w) / 3);
    EXPECT_EQ (g[3].y, first - 2 * ((2 * w) / 3));

    a.clear();
    a.DrawNoteSymbol (10, 100, 6, false);
    EXPECT_EQ (a.glyphCodes(), (Codes{0xE1D6, 0xE243, 0xE251}));
    // With the stem down the flags hang at x itself, with no head width added.
    EXPECT_EQ (a.glyphs()[1].x, 10);
}

TEST_F (Glyphs, SnappedGlyphsMoveOnOddPixelsInGroove)
{
    Render().snapOffset = 0.5f;
    a.DrawGlyphSnapped (11, 20, 0xE242, true);
    EXPECT_EQ (a.glyphs()[0].y, 20); // groove flag clear: unchanged
    // From here on the snapping applies. The call before it is the control that must keep its
    // position.
    a.groove = 1;
    a.DrawGlyphSnapped (11, 20, 0xE242, true);
    a.DrawGlyphSnapped (12, 21, 0xE242, false);
    a.DrawGlyphSnapped (12, 20, 0xE242, false);
    auto g = a.glyphs();
    // Drawn at the integer position: 20.5 and 20.5 land on 20, 20 stays.
    EXPECT_EQ (a.calls ("DrawChar")[1].arg (1), 20.5);
    EXPECT_EQ (a.calls ("DrawChar")[2].arg (1), 20.5);
    EXPECT_EQ (a.calls ("DrawChar")[3].arg (1), 20);
}

TEST_F (Glyphs, AlignedGlyphs)
{
    const float w = 1.18f * 7.8f;
    struct Case
    {
        int align;
        float x;
    };
    // The glyph is 9.204 wide and the offset is 3. Alignment 0 starts at 100 - 6.204 = 93.796,
    // alignment 2 ends the glyph at 100 and so starts at 90.796, and alignment 3 only takes off
    // the offset.
    for (auto [align, x] : std::vector<Case>{{0, 100 - (w - 3)}, {1, 100}, {2, 100 - w}, {3, 97}})
    {
        a.clear();
        a.DrawGlyphAligned (100, 50, 0xE0A4, align, 3);
        ASSERT_EQ (a.calls ("DrawChar").size(), 1u);
        EXPECT_NEAR (a.calls ("DrawChar")[0].arg (0), x, 1e-4) << align;
    }
}

TEST_F (Glyphs, TextWithAccidentalDrawsTheAccidentalAsAGlyph)
{
    a.SetFont (0, 12, 0); // text advance: half an em, 7.8
    a.DrawTextWithAccidental (10, 50, "Bb Clarinet", {0, 12, 0}, 0, false);
    EXPECT_EQ (a.texts(), (std::vector<juce::String>{"B", " Clarinet"}));
    auto g = a.glyphs();
    ASSERT_EQ (g.size(), 1u);
    EXPECT_EQ (g[0].code, 0xE260u);
    EXPECT_EQ (g[0].font.size, 15);       // 12 x 1.3, truncated
    // The letter's advance of 7.8 is rounded to 8, so the accidental stands at 20 and the rest of
    // the text follows it at 20 plus the glyph's width.
    EXPECT_EQ (g[0].x, 10 + 8 + 2);       // after the letter and 2 units
    // Multiplied before the division: 108 / 32 gives 3, so y is 47. Dividing 12 by 32 first would
    // give 0 and no raise.
    EXPECT_EQ (g[0].y, 50 - 12 * 9 / 32); // raised
    auto text = a.calls ("DrawText");
    const float glyphWidth = static_cast<float> (kantorel::test::glyphMetrics (0xE260)->advance) * 1.3f * 15 / 4;
    EXPECT_NEAR (text.back().arg (0), 20 + glyphWidth, 1e-3);
    EXPECT_EQ (a.fontSize, 12);

    a.clear();
    // Letters that follow directly after the b make this ordinary text, so it stays in one piece.
    a.DrawTextWithAccidental (10, 50, "Bbb", {0, 12, 0}, 0, false);
    EXPECT_EQ (a.texts(), (std::vector<juce::String>{"Bbb"}));
    EXPECT_TRUE (a.glyphs().empty());

    a.clear();
    a.DrawTextWithAccidental (100, 50, "F#", {0, 20, 0}, 2, true);
    EXPECT_EQ (a.glyphCodes(), (Codes{0xE262}));
    EXPECT_EQ (a.glyphs()[0].y, 40); // raised by half the size
    // The last argument also changes the size: 28 is 1.4 times 20, where the factor 1.3 of the
    // first case would give 26.
    EXPECT_EQ (a.glyphs()[0].font.size, 28);
}

TEST_F (Glyphs, BraceIsFittedBetweenItsHeights)
{
    a.clear();
    // Top and bottom are the same, so there is no height to fit a brace to. The log is not cleared
    // afterwards, so the single glyph counted below also shows that this call drew none.
    a.DrawBrace (10, 100, 100, 8);
    EXPECT_EQ (a.log.size(), 1u);

    a.DrawBrace (10, 20, 150, 8);
    auto g = a.glyphs();
    ASSERT_EQ (g.size(), 1u);
    EXPECT_EQ (g[0].code, 0xE000u);
    EXPECT_EQ (g[0].font.size, 100); // 130 / 1.3
    EXPECT_EQ (g[0].y, 149);
    EXPECT_EQ (a.count ("FitTextWidth"), 1);
    EXPECT_EQ (a.fontSize, 24); // popped
}

TEST_F (Glyphs, Barlines)
{
    // Heavy width h = round(0.5 x 7.8) = 4, r = 2.
    a.DrawBarline (100, 10, 50, 0, 0, 1);
    // The arguments are left, top, width and height. Both end rows belong to the line, so from 10
    // to 50 it is 41 high.
    EXPECT_EQ (a.calls ("FillRect").back().args, (std::vector<double>{100, 10, 1, 41}));
    a.clear();
    a.DrawBarline (100, 10, 50, 1, 0, 1); // double: second line 2t + r to the right
    EXPECT_EQ (a.calls ("FillRect").back().args, (std::vector<double>{104, 10, 1, 41}));
    a.clear();
    a.DrawBarline (100, 10, 50, 2, 0, 1); // heavy then thin
    auto r = a.calls ("FillRect");
    ASSERT_EQ (r.size(), 2u);
    EXPECT_EQ (r[0].args, (std::vector<double>{100, 10, 4, 41}));
    // The heavy line covers 100 to 104 and the gap r = 2 follows.
    EXPECT_EQ (r[1].arg (0), 106);
    a.clear();
    a.DrawBarline (100, 10, 50, 3, 2, 1); // thin then heavy, right-aligned
    r = a.calls ("FillRect");
    ASSERT_EQ (r.size(), 2u);
    // Right-aligned, the heavy line ends at 100 and so starts at 96. The thin one lies a gap of 2
    // and its own width of 1 further left, at 93.
    EXPECT_EQ (r[0].args, (std::vector<double>{96, 10, 4, 41}));
    EXPECT_EQ (r[1].arg (0), 93);
    a.clear();
    a.DrawBarline (100, 10, 50, 9, 0, 1); // bracket ends, then heavy and thin
    EXPECT_EQ (a.glyphCodes(), (Codes{0xE003, 0xE004}));
    EXPECT_EQ (a.count ("FillRect"), 2);
    a.clear();
    a.DrawBarline (100, 10, 50, 6, 0, 1);
    EXPECT_EQ (a.count ("FillRect"), 0);

    // Set last, so the widths checked above are those of the screen. The heavy line grows from 4
    // to 5.
    Render().printing = true; // heavy lines one unit wider on paper
    a.clear();
    a.DrawBarline (100, 10, 50, 8, 0, 1);
    EXPECT_EQ (a.calls ("FillRect").back().arg (2), 5);
}

TEST_F (Glyphs, GlyphLinesRepeatTheGlyphAlongTheLine)
{
    const float w = static_cast<float> (kantorel::test::glyphMetrics (0xE4A2)->advance) * 7.8f;
    // The end points are given from right to left on purpose.
    const int32_t total = a.DrawGlyphLine ({100, 20}, {10, 20}, 0xE4A2);
    auto rotated = a.calls ("DrawTextRotated");
    ASSERT_EQ (rotated.size(), 1u);
    EXPECT_EQ (rotated[0].arg (0), 10); // ordered from left to right
    const int n = rotated[0].text.length();
    // Together the two bounds say that the 90 units are filled with the nearest whole number of
    // glyphs, so the line may end up to half a glyph short or long. The answer is the length
    // really drawn, not 90.
    EXPECT_GT (static_cast<float> (n) * w, 90 - w / 2);
    EXPECT_LE (static_cast<float> (n - 1) * w, 90 - w / 2);
    EXPECT_EQ (total, static_cast<int32_t> (static_cast<float> (n) * w));

    a.clear();
    // Code 0 draws a plain line instead of glyphs and answers its true length: 30 and 40 across
    // give 50.
    EXPECT_EQ (a.DrawGlyphLine ({0, 0}, {30, 40}, 0), 50);
    ASSERT_EQ (a.count ("DrawLine"), 1);
    EXPECT_NEAR (a.calls ("DrawLine")[0].arg (4), kantorel::test::glyphMetrics (0xE030)->advance * 7.8,
                 1e-4); // the barline's width

    a.clear();
    a.DrawGlyphLine ({0, 0}, {2000000000, 0}, 0xE4A2); // a damaged length stays bounded
    EXPECT_LE (a.calls ("DrawTextRotated")[0].text.length(), 100000);

    a.clear();
    // At size 0 the glyph has no width, so no number of repeats can be worked out from it. The
    // call answers 1 and does not divide by that width.
    a.SetFont (0, 0, 0); // nothing to repeat
    EXPECT_EQ (a.DrawGlyphLine ({0, 0}, {30, 40}, 0xE4A2), 1);
}

TEST_F (Glyphs, GlyphMetricsOfStringNumbersAndDynamics)
{
    TFontMetrics m;
    a.GetGlyphMetrics (m, 0xE522);
    EXPECT_EQ (m.ascent, static_cast<int32_t> (0.8f * 31.2f));
    // The product is cut to a whole number before it is halved: 6.24 becomes 6, then 3. The ascent
    // is 24.96 cut to 24.
    EXPECT_EQ (m.descent, static_cast<int32_t> (0.2f * 31.2f) / 2);
    EXPECT_EQ (m.width, juce::roundToInt (kantorel::test::glyphMetrics (0xE522)->advance * 7.8));
    a.GetGlyphMetrics (m, 0xE834);
    // The same ascent of 24 is divided by 4 here, which gives 6, and nothing lies below the
    // baseline.
    EXPECT_EQ (m.ascent, static_cast<int32_t> (0.8f * 31.2f) / 4);
    EXPECT_EQ (m.descent, 0);
}
