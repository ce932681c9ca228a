/*
 * Checks that the bundled music fonts are found by family name and drawn at the size a staff asks
 * for, that Windows family names lead to free fonts, and that broken font data is refused. Glyph
 * size is tested both by the ink left in an image and by the advance width. The fonts come from
 * the data folder, so it must be in place.
 */
#include "platform/Fonts.h"

#include "platform/Folders.h"

#include <gtest/gtest.h>

using namespace kantorel::platform;

namespace
{
// The bounds of the non-white pixels of an image, or empty.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // The bounds start inside out, so the first dark pixel sets all four, and x1 stays -1 if there
    // is none. Faint antialiased edges, brighter than half, don't count.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.5f)
            {
                x0 = std::min (x0, x), y0 = std::min (y0, y);
                x1 = std::max (x1, x), y1 = std::max (y1, y);
            }
    // Right and bottom are exclusive, hence the added 1: a single dark pixel at (3, 4) gives a
    // rectangle 1 by 1, not an empty one.
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1);
}
} // namespace

TEST (Fonts, BundledFamiliesAreRegistered)
{
    for (auto* family : { "VardeloU", "Bravura", "Vardelo GrooveU", "Vardelo Groove Text" })
    {
        auto* font = findBundledFont (family);
        ASSERT_NE (font, nullptr) << family;
        EXPECT_EQ (lookupTypeface (juce::Font (family, 20.0f, juce::Font::plain)), font->typeface) << family;
    }
    EXPECT_EQ (findBundledFont ("VardeloU")->typeface, findBundledFont ("Bravura")->typeface);
}

TEST (Fonts, MusicFontDrawsTheGClef)
{
    const float staffSpace = 10.0f;
    juce::Image image (juce::Image::RGB, 200, 200, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font ("VardeloU", 40.0f, juce::Font::plain));
        g.drawSingleLineText (juce::String::charToString (0xE050), 50, 120);
    }
    auto ink = inkBounds (image);
    ASSERT_FALSE (ink.isEmpty());

    // SMuFL: the G clef spans 2.632 staff spaces below to 4.392 above its origin.
    juce::Image scaled (juce::Image::RGB, 200, 200, true);
    {
        juce::Graphics g (scaled);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.setFont (musicFont ("VardeloU", staffSpace));
        g.drawSingleLineText (juce::String::charToString (0xE050), 50, 120);
    }
    auto clef = inkBounds (scaled);
    // y grows downwards from the baseline at 120, so the top is expected near 76.1 and the bottom
    // near 146.3.
    EXPECT_NEAR (clef.getY(), 120 - 4.392 * staffSpace, 1.5);
    EXPECT_NEAR (clef.getBottom(), 120 + 2.632 * staffSpace, 1.5);
}

// With a staff space of 25 the em is 100 pixels, so the clef should advance about 67.1. Dividing
// by the staff space makes the widths comparable with the font's metadata.
TEST (Fonts, MusicFontHeightGivesFourStaffSpacesPerEm)
{
    const float staffSpace = 25.0f;
    auto font = musicFont ("VardeloU", staffSpace);
    // The metadata's advance of the G clef is 2.684 staff spaces.
    EXPECT_NEAR (font.getStringWidthFloat (juce::String::charToString (0xE050)) / staffSpace, 2.684, 0.01);
    // The black note head advances 1.18 staff spaces.
    EXPECT_NEAR (font.getStringWidthFloat (juce::String::charToString (0xE0A4)) / staffSpace, 1.18, 0.01);
}

TEST (Fonts, WindowsFamiliesMapToInstalledFreeFamilies)
{
    EXPECT_EQ (mapFamilyName ("Arial"), "Liberation Sans");
    EXPECT_EQ (mapFamilyName ("Times New Roman"), "Liberation Serif");
    EXPECT_EQ (mapFamilyName ("Liberation Sans"), "Liberation Sans");

    // Asked once through the look-and-feel and once through the font itself, since both routes
    // must apply the mapping.
    auto arial = juce::LookAndFeel::getDefaultLookAndFeel().getTypefaceForFont (juce::Font ("Arial", 12.0f, juce::Font::plain));
    ASSERT_NE (arial, nullptr);
    EXPECT_EQ (arial->getName(), "Liberation Sans");
    auto times = juce::Font ("Times New Roman", 12.0f, juce::Font::plain).getTypefacePtr();
    ASSERT_NE (times, nullptr);
    EXPECT_EQ (times->getName(), "Liberation Serif");
}

TEST (Fonts, DamagedFontFilesAreRefused)
{
    juce::MemoryBlock good;
    ASSERT_TRUE (dataFolder ("Resources/Fonts").getChildFile ("Bravura.otf").loadFileAsData (good));
    auto metrics = readOpenTypeMetrics (good.getData(), good.getSize());
    ASSERT_TRUE (metrics);
    EXPECT_EQ (metrics->unitsPerEm, 1000);

    EXPECT_FALSE (readOpenTypeMetrics (nullptr, 0));
    // One byte short of the 12-byte header that opens an OpenType file.
    EXPECT_FALSE (readOpenTypeMetrics (good.getData(), 11));
    EXPECT_FALSE (readOpenTypeMetrics (good.getData(), 200)); // table records point past the end
    juce::MemoryBlock manyTables (good.getData(), 64);
    // Byte 4 is the high byte of the big-endian table count, so at least 65280 records of 16 bytes
    // are claimed in a block of 64 bytes.
    static_cast<uint8_t*> (manyTables.getData())[4] = 0xff; // table count beyond the data
    EXPECT_FALSE (readOpenTypeMetrics (manyTables.getData(), manyTables.getSize()));
}
