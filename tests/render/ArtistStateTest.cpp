// Font, colour and process-wide state of the renderer.

#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

using namespace kantorel;
using kantorel::test::RecordingArtist;

namespace
{
// The tests mix two kinds of state: fields of this recorder, new for each test, and the
// process-wide Render() and FontTable(), which they change directly.
struct ArtistState : ::testing::Test
{
    RecordingArtist a;
};
} // namespace

TEST_F (ArtistState, FontSizePercentUsesTruncatedIntegerArithmetic)
{
    struct Case
    {
        int percent;
        float size;
        float expected;
    };
    // A percentage of 0 leaves the size unscaled, so 12.7 only loses its fraction. 150 percent of
    // 11 is 16.5 and gives 16; 50 percent of 3 is 1.5 and gives 1.
    for (auto [percent, size, expected] : std::vector<Case>{{0, 12.7f, 12}, {150, 11, 16}, {100, 9.99f, 9}, {50, 3, 1}})
    {
        a.SetFontSizePercent (percent, size);
        EXPECT_EQ (a.fontSize, expected) << percent << " " << size;
    }
}

TEST_F (ArtistState, PopFontWithoutPushGivesTheEmptyFont)
{
    a.SetFont (2, 17, 1);
    a.PushFont();
    a.SetFont (1, 30, 2);
    a.PopFont();
    EXPECT_EQ (a.fontFamily, 2);
    EXPECT_EQ (a.fontSize, 17);
    EXPECT_EQ (a.fontStyle, 1);
    // The stack is empty by now. Popping it again is allowed, but it resets the font to zeros and
    // does not keep the one in use.
    a.PopFont();
    EXPECT_EQ (a.fontFamily, 0);
    EXPECT_EQ (a.fontSize, 0);
    EXPECT_EQ (a.fontStyle, 0);
}

TEST_F (ArtistState, MusicFontDefaultsAndFontDescriptor)
{
    FontTable().musicFont = {3, 28, 0};
    // Starting from a different family, size and style makes sure that the values checked next
    // really come from the table.
    a.SetFont (0, 12, 1);
    // A size or style of -1 means the value in FontTable().musicFont; other values, as in the call
    // with 40 and 2, are used as given.
    a.SetMusicFont (-1, -1);
    EXPECT_EQ (a.fontFamily, 3);
    EXPECT_EQ (a.fontSize, 28);
    EXPECT_EQ (a.fontStyle, 0);
    a.SetMusicFont (40, 2);
    EXPECT_EQ (a.fontSize, 40);
    EXPECT_EQ (a.fontStyle, 2);

    a.SetFont (2, 13.9f, 1);
    auto desc = a.GetFont();
    EXPECT_EQ (desc.family, 2);
    EXPECT_EQ (desc.size, 13);
    EXPECT_EQ (desc.style, 1);

    a.SetDefaultTextFont();
    EXPECT_EQ (a.fontFamily, FontTable().defaultTextFont.family);
    EXPECT_EQ (a.fontSize, FontTable().defaultTextFont.size);
}

TEST_F (ArtistState, GlyphWidthAtSizeComesBackAtTheTruncatedSize)
{
    a.SetMusicFont (20, 0);
    // GetGlyphWidthAtSize switches to size 40 to measure and then goes back through GetFont's
    // descriptor, which holds whole sizes. The 20.6 set here is therefore 20 afterwards, while the
    // width itself keeps its fraction, 15.34.
    a.SetFontSize (20.6f);
    const float w = a.GetGlyphWidthAtSize (40, 0xE0A4);
    EXPECT_NEAR (w, 1.18 * 1.3 * 40 / 4, 1e-3);
    EXPECT_EQ (a.fontSize, 20); // restored from a descriptor
}

TEST_F (ArtistState, PaletteColoursAndThePrintingFlag)
{
    a.SetPaletteColour (1);
    EXPECT_EQ (a.colour, juce::Colour (0xffff0000));
    a.SetPaletteColourAlpha (5, 0.2f);
    // 0.2 * 255.996 is about 51.2, which the cast cuts to 51. Values outside 0 to 1 are clamped,
    // as the next two cases show.
    EXPECT_EQ (a.colour, juce::Colour (0xff0000ffu).withAlpha (static_cast<uint8_t> (0.2f * 255.996f)));
    a.SetPaletteColourAlpha (5, -1.0f);
    EXPECT_EQ (a.colour.getAlpha(), 0);
    a.SetPaletteColourAlpha (5, 3.0f);
    EXPECT_EQ (a.colour.getAlpha(), 255);
    a.SetPaletteColour (17 + 256); // colour numbers wrap at the palette's size
    EXPECT_EQ (a.colour, juce::Colour (0xffed1c24));

    Render().printing = true;
    // While printing, the alpha is ignored and the colour comes out opaque.
    a.SetPaletteColourAlpha (5, 0.2f);
    EXPECT_EQ (a.colour, juce::Colour (0xff0000ffu));
    a.clear();
    a.DrawHandle (10, 10, 4, true);
    EXPECT_EQ (a.log.size(), 1u); // the call only
}

TEST_F (ArtistState, DeviceLengthsAreIdentityOnScreen)
{
    EXPECT_EQ (Render().screen.ToDeviceX (3.5f), 3.5f);
    EXPECT_EQ (Render().screen.ToDeviceY (3.5f), 3.5f);
}

TEST_F (ArtistState, CurrentArtistIsTheScreenUntilAnotherIsInstalled)
{
    EXPECT_EQ (&CurrentArtist(), &Render().screen);
    {
        kantorel::test::ScopedCurrentArtist scoped (a);
        EXPECT_EQ (&CurrentArtist(), &a);
        CurrentArtist().DrawGlyph (1, 2, 0xE050);
    }
    EXPECT_EQ (&CurrentArtist(), &Render().screen);
    EXPECT_EQ (a.count ("DrawGlyph"), 1);
    // A null current renderer falls back to the screen, so CurrentArtist() still has an object to
    // return by reference.
    Render().current = nullptr;
    EXPECT_EQ (&CurrentArtist(), &Render().screen);
}

TEST_F (ArtistState, AccidentalNamesCountBeforeASpaceOrTheEnd)
{
    struct Case
    {
        const char* text;
        bool has;
    };
    // A match needs a note letter, its b or #, and then a space or the end, anywhere in the text.
    // "Ebony" fails because an o follows Eb; "Bbb" fails because a third letter follows Bb, and
    // its closing "bb" does not count either.
    for (auto [text, has] : std::vector<Case>{{"Bb", true},
                                              {"Bb Clarinet", true},
                                              {"Clarinet in Bb", true},
                                              {"F# minor", true},
                                              {"Bbb", false},
                                              {"Ebony", false},
                                              {"", false},
                                              {"C", false}})
        EXPECT_EQ (HasAccidentalName (text), has) << text;
}

TEST_F (ArtistState, FontMapEntriesBeyondTheFontTableAreCleared)
{
    std::vector<TFontMapEntry> map = {{0xE050, 99, 24, static_cast<int16_t> (0xE051), 5, 5}};
    // The renderer gets a pointer, not a copy, so the vector must outlive the drawing, and the
    // clearing checked below happens in this very vector.
    Render().fonts.fontMap = &map;
    a.SetMusicFont (24, 0);
    // Family 99 does not exist, so the draw wipes the entry and falls back to the requested code
    // at the unshifted position.
    a.DrawGlyph (10, 20, 0xE050);
    EXPECT_EQ (map[0].symbol, 0);
    EXPECT_EQ (map[0].xOffset, 0);
    EXPECT_EQ (a.glyphCodes(), std::vector<uint32_t>{0xE050});
    EXPECT_EQ (a.glyphs()[0].x, 10);
}

TEST_F (ArtistState, FontMapSendsAGlyphToAnotherFontCodeAndOffset)
{
    // Family 3 at 48 for a default size of 24: the current size 20 becomes 40.
    FontTable().musicFont.size = 24;
    std::vector<TFontMapEntry> map = {{0xE0A4, 3, 48, static_cast<int16_t> (0xE0A9), 96, -48}};
    Render().fonts.fontMap = &map;
    a.SetMusicFont (20, 0);
    a.DrawGlyph (10, 50, 0xE0A4);
    auto glyphs = a.glyphs();
    ASSERT_EQ (glyphs.size(), 1u);
    EXPECT_EQ (glyphs[0].code, 0xE0A9u);
    EXPECT_EQ (glyphs[0].font.family, 3);
    EXPECT_EQ (glyphs[0].font.size, 40);
    // Integer arithmetic: 3864 / 96 is cut to 40, so x is 50. For y, -1896 / 96 is cut towards
    // zero to -19, and subtracting it moves the glyph down to 69.
    EXPECT_EQ (glyphs[0].x, 10 + (96 * 40 + 24) / 96);
    EXPECT_EQ (glyphs[0].y, 50 - (-48 * 40 + 24) / 96);
    EXPECT_EQ (a.fontFamily, FontTable().musicFont.family); // restored
    EXPECT_EQ (a.fontSize, 20);

    // A default music size of 0 does not divide by zero.
    FontTable().musicFont.size = 0;
    a.DrawGlyph (10, 50, 0xE0A4);
    // With no default to scale against, the entry's own size of 48 is used as it stands.
    EXPECT_EQ (a.glyphs().back().font.size, 48);
}
