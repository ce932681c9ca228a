// Stacked music digits, time-signature parentheses and the triangle arrow.

#include "render/MusicDigits.h"

#include "settings/FontTable.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"
#include "settings/AppearancePrefs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace kantorel
{
namespace
{
// Matches either the configured music font's family or one that IsAlternateMusicFont accepts;
// DrawMusicDigits uses this to turn down a request for plain digits.
bool StartupMusicFamily (int family)
{
    return family == FontTable().musicFont.family || IsAlternateMusicFont (family);
}

// d must be a single digit, 0 to 9, since it is simply added to the base code: 7 gives the
// character '7' when plain, else Glyph::timeSig0 + 7.
uint16_t DigitCode (int d, bool plain)
{
    return (uint16_t) (plain ? '0' + d : Glyph::timeSig0 + d);
}

// The digit glyphs of a non-negative number, most significant first.
juce::Array<uint16_t> DigitCodes (int32_t n, bool plain)
{
    juce::Array<uint16_t> out;
    // Negative numbers are clamped to 0, so the result holds at least one glyph and never a minus
    // sign, which DigitCode could not map.
    const auto text = juce::String (std::max<int32_t> (n, 0));
    for (auto c : text)
        out.add (DigitCode ((int) (c - '0'), plain));
    return out;
}

int32_t Width (CArtist& a, const juce::Array<uint16_t>& codes)
{
    int32_t w = 0;
    for (auto c : codes)
        w += a.GetGlyphWidth (c);
    return w;
}

void DrawRun (CArtist& a, int32_t x, int32_t y, const juce::Array<uint16_t>& codes)
{
    for (auto c : codes)
    {
        a.DrawGlyph ((float) x, (float) y, c);
        x += a.GetGlyphWidth (c);
    }
}
} // namespace

int32_t DrawMusicDigits (int32_t x, int32_t upperY, int32_t lowerY, int32_t upper, int32_t lower, bool plain)
{
    auto& a = CurrentArtist();
    if (plain && StartupMusicFamily (a.fontFamily))
        plain = false;
    upper = std::max<int32_t> (upper, 0);
    lower = std::max<int32_t> (lower, 0);
    if (upper < 10 && lower < 10)
    {
        // Centring uses whole-number halves. With widths 10 and 7, m is 10 and the narrower digit
        // starts at x + 5 - 3 = x + 2.
        const auto c1 = DigitCode (upper, plain), c2 = DigitCode (lower, plain);
        const int32_t w1 = a.GetGlyphWidth (c1), w2 = a.GetGlyphWidth (c2), m = std::max (w1, w2);
        a.DrawGlyph ((float) (x + m / 2 - w1 / 2), (float) upperY, c1);
        a.DrawGlyph ((float) (x + m / 2 - w2 / 2), (float) lowerY, c2);
        return x + m;
    }
    // Numbers of two or more digits are centred as whole runs. With run widths 24 and 13, t is 12,
    // the wider run starts at x and the narrower at x + 12 - 6 + 1 = x + 7. Equal widths both
    // start at x.
    const auto top = DigitCodes (upper, plain), bottom = DigitCodes (lower, plain);
    const int32_t s1 = Width (a, top), s2 = Width (a, bottom), t = std::max (s1, s2) / 2;
    DrawRun (a, s1 < s2 ? x + t - s1 / 2 + 1 : x, upperY, top);
    DrawRun (a, s2 < s1 ? x + t - s2 / 2 + 1 : x, lowerY, bottom);
    return x + std::max (s1, s2);
}

int32_t DrawMeterParenthesis (int32_t x, int32_t top, int32_t bottom, bool left)
{
    auto& a = CurrentArtist();
    const uint16_t code = left ? Glyph::timeSigParensLeft : Glyph::timeSigParensRight;
    a.PushFont();
    // The glyph size is three quarters of the height and the glyph sits at the rounded-up middle:
    // top 100 and bottom 140 give size 30 and y 120. The width must be read before PopFont, while
    // the parenthesis font is still current.
    a.SetMusicFont ((bottom - top) * 3 / 4, -1);
    a.DrawGlyph ((float) x, (float) (top + (bottom - top + 1) / 2), code);
    const int32_t w = a.GetGlyphWidth (code);
    a.PopFont();
    return x + w;
}

void DrawTriangleArrow (juce::Graphics& g, int32_t x, int32_t y, int32_t width, int32_t height, bool horizontal)
{
    if (g.isClipEmpty())
        return;
    juce::Path p;
    const auto fx = (float) x, fy = (float) y, w = (float) width, h = (float) height;
    // The sign of the length along the arrow decides its direction, so a negative width or height
    // turns the point the other way.
    if (horizontal)
        p.addTriangle (fx, fy - h / 2.0f, fx, fy + h / 2.0f, fx + w, fy);
    else
        p.addTriangle (fx - w / 2.0f, fy, fx + w / 2.0f, fy, fx, fy + h);
    g.fillPath (p);
}
} // namespace kantorel

namespace kantorel
{
namespace
{
// The theme slot that panels and boxes fill with.
constexpr int kPanelColourSlot = 22;
} // namespace

void DrawSunkenPanel (juce::Graphics& g, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const auto& prefs = Prefs();
    g.setColour (prefs.Theme == 1 ? juce::Colours::black : prefs.colour (kPanelColourSlot));
    g.fillRect (0, 0, width, height);
    // A 2-pixel bevel, dark on the top and left, light on the bottom and right, sharp
    // edge outside.
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height, 2, juce::Colours::black, juce::Colour (0xe6ffffffu),
                                     true, true);
}
} // namespace kantorel
