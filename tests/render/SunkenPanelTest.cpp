/*
 * Draws a 40 by 20 panel under themes 0 and 1 and compares an inner pixel with one on each edge,
 * putting the shared theme preference back at the end.
 */
#include "render/MusicDigits.h"
#include "settings/AppearancePrefs.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

using namespace kantorel;

TEST (SunkenPanel, FillsInThePanelColourWithADarkTopLeftAndALightBottomRight)
{
    const int saved = Prefs().Theme;
    for (int theme : {0, 1})
    {
        Prefs().Theme = theme;
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (image);
            DrawSunkenPanel (g, 40, 20);
        }
        const auto inside = image.getPixelAt (20, 10);
        if (theme == 1)
            EXPECT_EQ (inside.getARGB(), juce::Colours::black.getARGB());
        const float b = inside.getBrightness();
        // Equality has to be allowed: in theme 1 the inside is black, brightness 0, and no edge
        // can be darker.
        EXPECT_LE (image.getPixelAt (0, 10).getBrightness(), b) << theme;
        EXPECT_LE (image.getPixelAt (20, 0).getBrightness(), b) << theme;
        EXPECT_GT (image.getPixelAt (39, 10).getBrightness(), b + 0.3f) << theme;
        EXPECT_GT (image.getPixelAt (20, 19).getBrightness(), b + 0.3f) << theme;
    }
    Prefs().Theme = saved;
}
