#include "dialogs/KeyPane.h"

#include "items/KeySig.h"
#include "items/Pitch.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "widgets/ChooserState.h"
#include "widgets/Theme.h"

namespace kantorel
{
void CKSPane::SetKey (int code)
{
    key = CKeySig::ClampKey (code);
    repaint();
}

void CKSPane::SetMusicFamily (const juce::String& family)
{
    musicFamily = family;
    repaint();
}

void CKSPane::paint (juce::Graphics& g)
{
    const float h = (float) getHeight(), w = (float) getWidth();
    const float space = juce::jmax (2.0f, h / 10.0f);
    const float middle = h / 2.0f;
    // A staff position counts half spaces from the middle line, upward positive.
    const auto yOf = [&] (int staffPos) { return middle - (float) staffPos * space / 2.0f; };
    g.setColour (ThemeColour (ThemeRole::ControlText));
    for (int line = -4; line <= 4; line += 2)
        g.drawHorizontalLine ((int) std::lround (yOf (line)), 4.0f, w - 4.0f);
    g.setFont (platform::musicFont (musicFamily, space));
    const auto& clef = GetClefRow (0);
    const auto glyph = [] (uint32_t code) { return juce::String::charToString ((juce::juce_wchar) code); };
    g.drawSingleLineText (glyph (clef.glyph), 8, (int) std::lround (yOf (clef.glyphSPos)));
    if (key == kMixedKey)
        return;
    const bool sharps = key >= 8;
    const int count = CKeySig::AccidentalCount (key);
    const float x0 = 8.0f + 3.2f * space;
    for (int i = 0; i < count && i < 7; ++i)
    {
        const int pos = sharps ? clef.sharpSPos[i] : clef.flatSPos[i];
        g.drawSingleLineText (glyph (sharps ? Glyph::accidentalSharp : Glyph::accidentalFlat),
                              (int) std::lround (x0 + (float) i * 1.1f * space), (int) std::lround (yOf (pos)));
    }
}

juce::String KeyNameOf (int code)
{
    code = CKeySig::ClampKey (code);
    if (code == kMixedKey)
        return "Mixed";
    const auto& row = GetKeyRow (code);
    const int letter = juce::jlimit (0, 6, (int) row.tonicLetter);
    const int alter = (((int) row.tonicPitch % 12) - LetterSemitones[(size_t) letter] + 12) % 12;
    juce::String name = juce::String::charToString ((juce::juce_wchar) "CDEFGAB"[letter]);
    if (alter == 1)
        name += juce::String::charToString ((juce::juce_wchar) 0x266F);
    else if (alter == 11)
        name += juce::String::charToString ((juce::juce_wchar) 0x266D);
    return name + " Major";
}

int RunChooseKey (juce::Rectangle<int> screenArea, int current)
{
    juce::PopupMenu menu;
    // Seven flats down to one, C, then one sharp up to seven; item ids are codes + 1.
    for (int flats = 7; flats >= 1; --flats)
        menu.addItem (flats + 1, KeyNameOf (flats), true, current == flats);
    menu.addItem (1, KeyNameOf (0), true, current == 0);
    for (int sharps = 1; sharps <= 7; ++sharps)
        menu.addItem (sharps + 8, KeyNameOf (sharps + 7), true, current == sharps + 7);
    const int chosen = RunChooserMenu (menu, screenArea);
    return chosen >= 1 && chosen <= 15 ? chosen - 1 : -1;
}
} // namespace kantorel
