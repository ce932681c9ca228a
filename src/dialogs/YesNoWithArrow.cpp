/*
 * A question box sized to its message and button texts. The two buttons end the modal loop with 1
 * or 0, and AskYesNo reduces that result to a bool.
 */
#include "dialogs/YesNoWithArrow.h"

#include "widgets/Theme.h"

namespace kantorel
{
CYesNoWithArrow::CYesNoWithArrow (const juce::String& m, const juce::String& secondText, const juce::String& actionText)
    : CDialog ("Question"), message (m)
{
    const juce::Font measure (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    // The content is at least 300 pixels wide; a message measuring 400 gives a 460-pixel dialog.
    const int content = std::max (300, measure.getStringWidth (message));
    SetDialogSize (content + 60, 180);
    HideDoneButton();
    HideCancelButton();
    // Both buttons take the width of the longer text plus 20. With content 300, t is 113, so they
    // are centred on x = 113 and 226.
    const int bw = std::max (measure.getStringWidth (actionText), measure.getStringWidth (secondText)) + 20;
    const int t = (content + 40) / 3;
    AddButton (&actionButton, this, {t - bw / 2, 100, bw, 21}, true, actionText);
    AddButton (&secondButton, this, {2 * t - bw / 2, 100, bw, 21}, true, secondText);
}

void CYesNoWithArrow::buttonClicked (juce::Button* button)
{
    if (button == &actionButton)
        EndModal (1);
    else if (button == &secondButton)
        EndModal (0);
    else
        CDialog::buttonClicked (button);
}

void CYesNoWithArrow::paint (juce::Graphics& g)
{
    CDialog::paint (g);
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 16.0f, juce::Font::bold));
    // The message is drawn larger and bolder than it was measured, so it may wrap to as many as
    // three lines.
    g.drawFittedText (message, juce::Rectangle<int> (20, 30, getWidth() - 40, 40), juce::Justification::centred, 3, 1.0f);
}

bool AskYesNo (const juce::String& title, const juce::String& message, const juce::String& secondText,
               const juce::String& actionText)
{
    CYesNoWithArrow box (message, secondText, actionText);
    // Any result other than 1 counts as declined.
    return box.RunWithTitle (title) == 1;
}
} // namespace kantorel
