#include "dialogs/MeterBtns.h"

#include "items/Meter.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "widgets/Painters.h"
#include "widgets/Theme.h"

namespace kantorel
{
CMeterBtns::CMeterBtns() : CButton ("MeterBtns") {}

int CMeterBtns::PresetOf (const TMeter& m)
{
    if ((m.flags & TMeter::kCommonTime) != 0)
        return 0;
    if ((m.flags & TMeter::kCutTime) != 0)
        return 1;
    if (m.botNum == 4 && m.topNum >= 2 && m.topNum <= 6)
        return m.topNum;
    if (m.botNum == 8)
        switch (m.topNum)
        {
            case 3: return 7;
            case 6: return 8;
            case 9: return 9;
            case 12: return 10;
            default: break;
        }
    return -1;
}

juce::String CMeterBtns::PresetText (int preset)
{
    if (preset == 0)
        return juce::String::charToString (Glyph::timeSigCommon);
    if (preset == 1)
        return juce::String::charToString (Glyph::timeSigCutCommon);
    const auto digits = [] (int n) {
        juce::String s;
        for (auto c : juce::String (n))
            s += juce::String::charToString ((juce::juce_wchar) (Glyph::timeSig0 + (c - '0')));
        return s;
    };
    static constexpr int kTop[] = {0, 0, 2, 3, 4, 5, 6, 3, 6, 9, 12};
    const int bottom = preset <= 6 ? 4 : 8;
    if (preset < 0 || preset >= kPresets)
        return {};
    return digits (kTop[preset]) + "\n" + digits (bottom);
}

int CMeterBtns::PresetAt (juce::Point<int> p) const
{
    if (!getLocalBounds().contains (p))
        return -1;
    const int w = juce::jmax (1, getWidth() / kPresets);
    return juce::jlimit (0, kPresets - 1, p.x / w);
}

int CMeterBtns::ClickAt (juce::Point<int> p)
{
    const int preset = PresetAt (p);
    if (preset >= 0)
    {
        selected = preset;
        repaint();
    }
    return preset;
}

void CMeterBtns::paintButton (juce::Graphics& g, bool over, bool)
{
    const int w = juce::jmax (1, getWidth() / kPresets), h = getHeight();
    // A staff space of a fifth of the height: the two numbers, each two spaces high, fill
    // four fifths of the button.
    const float space = (float) h / 5.0f;
    const auto font = platform::musicFont (musicFamily, space);
    // Each line stands centred on its own middle by the outline of its glyphs: a music
    // font's line height is far taller than the digits, so placing lines by the font's
    // ascent and descent would put them outside the button.
    const auto drawCentred = [&g, &font] (const juce::String& text, float x, float y)
    { DrawGlyphsCentred (g, font, text, {x, y}); };
    for (int i = 0; i < kPresets; ++i)
    {
        DrawButtonFace (g, i * w, 0, w, h, isEnabled(), i == selected, false, false, true, i > 0, i < kPresets - 1,
                        over);
        g.setColour (i == selected ? ThemeColour (ThemeRole::LatchedText) : ThemeColour (ThemeRole::ControlText));
        const auto lines = juce::StringArray::fromLines (PresetText (i));
        const float x = (float) i * (float) w + (float) w / 2.0f;
        if (lines.size() == 1)
            drawCentred (lines[0], x, (float) h / 2.0f);
        else if (lines.size() == 2)
        {
            // The two numbers meet at the middle, as on a staff.
            drawCentred (lines[0], x, (float) h * 0.5f - space);
            drawCentred (lines[1], x, (float) h * 0.5f + space);
        }
    }
}
} // namespace kantorel
