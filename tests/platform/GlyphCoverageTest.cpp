// The code points of the bundled music font, read from its character map.

#include "platform/Fonts.h"
#include "platform/GlyphCoverage.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (GlyphCoverage, TheMusicFontHasItsGlyphsAndNotOthers)
{
    const auto file = test::dataDir().getChildFile ("Resources/Fonts");
    // The pattern also matches other files whose names begin with Bravura, and the first one found
    // is used, so whichever that is has to pass the checks below.
    juce::Array<juce::File> fonts = file.findChildFiles (juce::File::findFiles, true, "Bravura*.otf");
    if (fonts.isEmpty())
        GTEST_SKIP() << "no bundled music font";
    juce::MemoryBlock data;
    ASSERT_TRUE (fonts[0].loadFileAsData (data));
    const auto points = platform::fontCodePoints (data.getData(), data.getSize());
    ASSERT_GT (points.size(), 1000u);
    EXPECT_TRUE (std::is_sorted (points.begin(), points.end()));
    for (uint32_t c : {0xE050u, 0xE1D5u, 0xE4A0u, 0xEAB4u})
        EXPECT_TRUE (platform::coversCodePoint (points, c)) << std::hex << c;
    EXPECT_FALSE (platform::coversCodePoint (points, 0x4E00u)); // a CJK ideograph
    // D800 to DFFF are reserved for the halves of UTF-16 pairs and are never characters, so none
    // may appear in the list.
    for (auto c : points)
        ASSERT_TRUE (c < 0xD800 || c > 0xDFFF);
}

TEST (GlyphCoverage, DataThatIsNoFontGivesNothing)
{
    const char junk[] = "not a font at all, only some bytes";
    EXPECT_TRUE (platform::fontCodePoints (junk, sizeof (junk)).empty());
    // A null pointer with a length of 10 would get past a test of the size alone.
    EXPECT_TRUE (platform::fontCodePoints (nullptr, 10).empty());
    EXPECT_TRUE (platform::bundledFontCodePoints ("No Such Family").empty());
}
