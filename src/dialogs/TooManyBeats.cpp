/*
 * Runs a modal Yes/No box whose constructor fixes the layout; the clicked button ends the loop,
 * and its number goes straight back to the caller.
 */
#include "dialogs/TooManyBeats.h"

#include "widgets/Theme.h"

namespace kantorel
{
CTooManyBeats::CTooManyBeats() : CDialog ("Caution")
{
    SetDialogSize (360, 130);
    AddButton (&yesButton, this, { 90, 96, 80, 24 }, true, "Yes");
    AddButton (&noButton, this, { 190, 96, 80, 24 }, true, "No");
    yesButton.defaultButton = true;
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CTooManyBeats::buttonClicked (juce::Button* button)
{
    if (button == &yesButton)
        EndModal (1);
    else if (button == &noButton)
        EndModal (2);
}

void CTooManyBeats::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (UIFont (15.0f));
    // Three 24-pixel rows start at y 10, 34 and 58, so the text ends at 82, above the buttons at
    // 96.
    for (int i = 0; i < 3; ++i)
        g.drawFittedText (lines[i], 0, 10 + 24 * i, getWidth(), 24, juce::Justification::centred, 1, 0.7f);
}

int ShowCautionTooManyBeats()
{
    CTooManyBeats dialog;
    dialog.frame.setName ("Caution");
    return dialog.RunModal();
}
} // namespace kantorel
