/*
 * Draws key signatures in small clickable panes, names keys, and offers all fifteen in a chooser
 * dialog. Each pane paints a staff, a clef and the accidentals of its key code, and reports a
 * click through onClick. In the chooser that callback stores the code and ends the modal run, and
 * RunChooseKey returns it, or -1 when nothing was chosen. The codes run from C at 0 through the
 * flat keys 1 to 7 to the sharp keys 8 to 14.
 */
#include "dialogs/KeyPane.h"

#include "items/KeySig.h"
#include "items/Pitch.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "widgets/Theme.h"

namespace kantorel
{
// The code is clamped before it is kept, so paint works from a value that ClampKey has let
// through.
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

void CKSPane::ShowCaption (bool show)
{
    caption = show;
    repaint();
}

void CKSPane::SetMarked (bool m)
{
    marked = m;
    repaint();
}

void CKSPane::mouseUp (const juce::MouseEvent& e)
{
    // Counts on release and only inside the pane, so dragging out before letting go cancels the
    // click.
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}

void CKSPane::paint (juce::Graphics& g)
{
    constexpr int kCaptionHeight = 18;
    const float w = (float) getWidth();
    // A caption takes the bottom 18 pixels and the staff gets the rest, at least 10 so that a very
    // low pane still has a drawing height.
    const float h = (float) (caption ? std::max (10, getHeight() - kCaptionHeight) : getHeight());
    if (marked)
    {
        g.setColour (ThemeColour (ThemeRole::ControlText).withAlpha (0.12f));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f);
    }
    // The staff spans four spaces of the ten that fill the height. For a captioned pane 90 high, h
    // is 72, a space 7.2 and the middle 36, so the top line, position 4, lies at 36 - 14.4 = 21.6.
    const float space = juce::jmax (2.0f, h / 10.0f);
    const float middle = h / 2.0f;
    // A staff position counts half spaces from the middle line, upward positive.
    const auto yOf = [&] (int staffPos) { return middle - (float) staffPos * space / 2.0f; };
    g.setColour (ThemeColour (ThemeRole::ControlText));
    if (caption)
    {
        g.setFont (UIFont (11.0f));
        // Inset so that the captions of neighbouring panes keep a gap between them.
        constexpr int kCaptionInset = 4;
        g.drawFittedText (KeyCaptionOf (key), kCaptionInset, (int) h, getWidth() - 2 * kCaptionInset, kCaptionHeight,
                          juce::Justification::centred, 1, 0.7f);
    }
    // Positions -4, -2, 0, 2 and 4 are the five lines; odd positions are the spaces between them.
    for (int line = -4; line <= 4; line += 2)
        g.drawHorizontalLine ((int) std::lround (yOf (line)), 4.0f, w - 4.0f);
    g.setFont (platform::musicFont (musicFamily, space));
    const auto& clef = GetClefRow (0);
    const auto glyph = [] (uint32_t code) { return juce::String::charToString ((juce::juce_wchar) code); };
    g.drawSingleLineText (glyph (clef.glyph), 8, (int) std::lround (yOf (clef.glyphSPos)));
    // A mixed key has no signature of its own, so only the staff and clef are drawn.
    if (key == kMixedKey)
        return;
    const bool sharps = key >= 8;
    const int count = CKeySig::AccidentalCount (key);
    const float x0 = 8.0f + 3.2f * space;
    // The limit of seven keeps the index within one full signature, whatever count comes back.
    for (int i = 0; i < count && i < 7; ++i)
    {
        const int pos = sharps ? clef.sharpSPos[i] : clef.flatSPos[i];
        g.drawSingleLineText (glyph (sharps ? Glyph::accidentalSharp : Glyph::accidentalFlat),
                              (int) std::lround (x0 + (float) i * 1.1f * space), (int) std::lround (yOf (pos)));
    }
}

// Spells the tonic from its letter and pitch. The sign is the distance between them, modulo 12: F
// sharp is 6 - 5 = 1, a sharp; B flat is 10 - 11 = -1, which wraps to 11, a flat. C flat, 11 - 0 =
// 11, comes out as a flat too.
juce::String KeyNameOf (int code)
{
    code = CKeySig::ClampKey (code);
    if (code == kMixedKey)
        return "Mixed";
    const auto& row = GetKeyRow (code);
    const int letter = juce::jlimit (0, 6, (int) row.tonicLetter);
    // Adding 12 before the last modulo keeps the result from going negative, as C++'s % keeps the
    // sign.
    const int alter = (((int) row.tonicPitch % 12) - LetterSemitones[(size_t) letter] + 12) % 12;
    juce::String name = juce::String::charToString ((juce::juce_wchar) "CDEFGAB"[letter]);
    if (alter == 1)
        name += juce::String::charToString ((juce::juce_wchar) 0x266F);
    else if (alter == 11)
        name += juce::String::charToString ((juce::juce_wchar) 0x266D);
    return name + " Major";
}

namespace
{
// Each key's major and relative minor, flats then sharps as the key codes run.
constexpr const char* kKeyCaptions[15] = {
    "C Major / A Minor",   "F Major / D Minor",   "Bb Major / G Minor",  "Eb Major / C Minor",
    "Ab Major / F Minor",  "Db Major / Bb Minor", "Gb Major / Eb Minor", "Cb Major / Ab Minor",
    "G Major / E Minor",   "D Major / B Minor",   "A Major / F# Minor",  "E Major / C# Minor",
    "B Major / G# Minor",  "F# Major / D# Minor", "C# Major / A# Minor",
};
} // namespace

// Codes outside the table read "Mixed" and are not clamped, unlike in KeyNameOf.
juce::String KeyCaptionOf (int code)
{
    return code >= 0 && code < 15 ? kKeyCaptions[code] : "Mixed";
}

CChooseKeyDlg::CChooseKeyDlg (int current, const juce::String& musicFamily) : CDialog ("Choose Key")
{
    SetDialogSize (760, 290);
    BuildControls();
    HideDoneButton();
    HideCancelButton();
    frame.dismiss = true;
    // Eight panes in the first row (C and the flat keys), seven in the second (the sharp
    // keys), 90 apart; the second row starts half a pane in.
    constexpr int kPaneW = 88, kPaneH = 90, kStep = 90, kLeft = 20, kTop = 40, kRowGap = 130;
    for (int code = 0; code < 15; ++code)
    {
        auto& pane = panes[(size_t) code];
        const bool firstRow = code < 8;
        const int column = firstRow ? code : code - 8;
        // Code 10, the third sharp key, has column 2 in the second row: x is 20 + 45 + 180 = 245
        // and y is 40 + 130 = 170.
        pane.setBounds (kLeft + (firstRow ? 0 : kStep / 2) + column * kStep, kTop + (firstRow ? 0 : kRowGap), kPaneW, kPaneH);
        pane.SetMusicFamily (musicFamily);
        pane.SetKey (code);
        pane.ShowCaption (true);
        // With a mixed current key no pane matches, so none is marked.
        pane.SetMarked (code == current);
        pane.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Captures the code by value, as the loop variable is gone by the time of the click.
        pane.onClick = [this, code] { Choose (code); };
        addAndMakeVisible (pane);
    }
}

// The choice is stored before the modal run ends, because RunChooseKey reads it straight
// afterwards.
void CChooseKeyDlg::Choose (int code)
{
    chosen = code >= 0 && code < 15 ? code : -1;
    EndModal (chosen >= 0 ? 1 : 0);
}

int RunChooseKey (juce::Rectangle<int> screenArea, int current, const juce::String& musicFamily)
{
    CChooseKeyDlg dialog (current, musicFamily);
    // Centred on the point that opened it, within its screen's work area.
    auto bounds = dialog.frame.getBounds().withCentre (screenArea.getCentre());
    // Without a display for that point the centred position is kept as it is.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screenArea.getCentre()))
        bounds = bounds.constrainedWithin (display->userArea);
    dialog.frame.setBounds (bounds);
    // Any result other than 1 gives -1, so callers can tell a cancelled choice from C major, code
    // 0.
    return dialog.RunWithTitle ("Choose Key") == 1 ? dialog.chosen : -1;
}
} // namespace kantorel
