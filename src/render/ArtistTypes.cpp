/*
 * Turns a font-table index, size and style bits into a framework font, sizing bundled music fonts
 * by staff space and the rest by point height.
 */
#include "render/ArtistTypes.h"

#include "platform/Fonts.h"
#include "render/Artist.h"

namespace kantorel
{
void ArtistFontContext::Reset() { fontMap = nullptr; }

juce::Font MakeArtistFont (int family, float size, int style)
{
    const auto& fonts = FontTable();
    if (family < 0 || family >= fonts.families.size())
        family = fonts.defaultTextFont.family;
    auto name = GetFontFamilyName (family);
    if (name.isEmpty())
        name = juce::Font::getDefaultSansSerifFontName();

    const int flags = ((style & 1) ? juce::Font::bold : 0) | ((style & 2) ? juce::Font::italic : 0);
    const float points = juce::jmax (0.0f, size);
    // A music family with no bundled font takes the text path below. At size 24 the staff space
    // passed is 1.3 * 24 / 4 = 7.8.
    if (platform::findBundledFont (name) != nullptr && IsMusicFontIndex (family))
    {
        // A music font of size s has an em of 1.3 s, four staff spaces.
        auto f = platform::musicFont (name, 1.3f * points / 4.0f);
        f.setStyleFlags (flags);
        return f;
    }
    juce::Font f (name, 12.0f, flags);
    // Replaces the provisional height of 12; a zero or negative size ends up at 0.01 points.
    f = f.withPointHeight (juce::jmax (0.01f, points));
    f.setHeight (f.getHeight() * 1.3f);
    return f;
}
} // namespace kantorel
