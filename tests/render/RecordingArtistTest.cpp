// The shared test fixtures: the recording renderer and the fixed music-font metrics.

#include "support/RecordingArtist.h"
#include "support/MusicFontMetrics.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

// Clearing empties the log but keeps the drawing state: the font size 24 and the red set before
// clear() still show up in the glyph logged after it.
TEST (RecordingArtist, LogsCallsWithDepthFontAndColour)
{
    RecordingArtist a;
    a.SetMusicFont (24, 0);
    a.SetColour (juce::Colours::red);
    a.clear();
    a.DrawAccidental (10, 20, 2);
    ASSERT_GE (a.log.size(), 4u);
    EXPECT_EQ (a.log[0].op, "DrawAccidental");
    EXPECT_EQ (a.log[0].depth, 0);
    EXPECT_EQ (a.log[0].args, (std::vector<double>{10, 20, 2}));
    // The outer call is logged before the glyph it draws, so nested entries follow their caller at
    // depth 1, and filtering by depth leaves one top-level call.
    EXPECT_EQ (a.log[1].op, "DrawGlyph");
    EXPECT_EQ (a.log[1].depth, 1);
    EXPECT_EQ (a.log[1].code, 0xE260u);
    EXPECT_EQ (a.log[1].font.size, 24);
    EXPECT_EQ (a.log[1].colour, juce::Colours::red);
    EXPECT_EQ (a.topLevelCalls().size(), 1u);
    EXPECT_NE (a.dump().find ("DrawGlyph"), std::string::npos);
}

TEST (RecordingArtist, GlyphsLandAfterJustification)
{
    RecordingArtist a;
    a.SetMusicFont (40, 0); // staff space 13
    const juce::String twoDigits = juce::String::charToString (0xE081) + juce::String::charToString (0xE084);
    a.DrawTextRight (100, 50, twoDigits);
    auto g = a.glyphs();
    ASSERT_EQ (g.size(), 2u);
    const float w1 = static_cast<float> (glyphMetrics (0xE081)->advance) * 13,
                w4 = static_cast<float> (glyphMetrics (0xE084)->advance) * 13;
    // Right alignment ends the text at x = 100, so the first glyph starts both advances to the
    // left and the second only its own.
    EXPECT_NEAR (g[0].x, 100 - w1 - w4, 1e-3);
    EXPECT_NEAR (g[1].x, 100 - w4, 1e-3);
    EXPECT_EQ (a.GetTextWidth (twoDigits), juce::roundToInt (w1 + w4));

    a.SetFont (0, 10, 0); // text: half an em a character
    // Size 10 gives an em of 13, so four characters at 6.5 each make 26.
    EXPECT_EQ (a.GetTextWidth ("abcd"), 26);
    a.DrawText (5, 5, "abcd");
    EXPECT_EQ (a.texts(), (std::vector<juce::String>{"abcd"}));

    a.SetMusicFont (40, 0);
    // Measuring alone is enough to record a code without metrics; nothing has to be drawn.
    a.GetGlyphWidth (0xF8FF);
    EXPECT_EQ (a.unknownGlyphs, (std::set<uint32_t>{0xF8FF}));
}

TEST (MusicFontMetrics, HoldsTheMetadataValues)
{
    auto* clef = glyphMetrics ("gClef");
    ASSERT_NE (clef, nullptr);
    EXPECT_EQ (clef->code, 0xE050);
    EXPECT_DOUBLE_EQ (clef->advance, 2.684);
    // Metric y grows upwards from the baseline, in staff spaces: at a space of 13 the clef reaches
    // about 57 above and 34 below.
    EXPECT_DOUBLE_EQ (clef->sw.y, -2.632);
    EXPECT_DOUBLE_EQ (clef->ne.y, 4.392);
    // These compare pointers, so both lookups must lead to the same table entry, not to equal
    // copies.
    EXPECT_EQ (glyphMetrics (0xE0A4), glyphMetrics ("noteheadBlack"));
    EXPECT_EQ (glyphMetrics (0x0041), nullptr);
    EXPECT_EQ (glyphMetrics ("noSuchGlyph"), nullptr);
    EXPECT_DOUBLE_EQ (engravingDefaults().staffLineThickness, 0.13);
    EXPECT_DOUBLE_EQ (engravingDefaults().stemThickness, 0.12);
    EXPECT_DOUBLE_EQ (engravingDefaults().beamThickness, 0.5);

    // Every family the system draws is in the table.
    for (uint16_t code : {0xE000, 0xE030, 0xE062, 0xE080, 0xE089, 0xE0A2, 0xE1D5, 0xE240, 0xE264, 0xE4A0, 0xE4C0,
                          0xE4E2, 0xE4EA, 0xE520, 0xE52F, 0xE566, 0xE650, 0xE880, 0xED10})
        EXPECT_NE (glyphMetrics (code), nullptr) << std::hex << code;
}
