/*
 * Shows a capo choice as a fret field and three radio buttons and reads it back from them.
 * RunCapoDialog writes the caller's choice only when the dialog returns 1, so cancelling leaves it
 * untouched.
 */
#include "edit/CapoDlg.h"

namespace kantorel
{
CCapoDlg::CCapoDlg (const TCapoChoice& choice) : CDialog ("Set Guitar Frame Capo")
{
    SetDialogSize (340, 160);
    BuildControls();
    AddStaticText (&capoLabel, {10, 15, 120, 20}, true, "Capo on fret:", juce::Justification::centredRight);
    AddNumeric (&capo, this, {135, 15, 50, 20}, true, false);
    capo.SetRangeAndValue (choice.capo, 0, TCapoChoice::kMaxCapo);
    AddStaticText (&shapeLabel, {10, 45, 280, 20}, true, "Name of the fingered shape:", juce::Justification::centredLeft);
    AddButton (&above, this, {30, 68, 250, 20}, true, "Above the chord name");
    AddButton (&below, this, {30, 90, 250, 20}, true, "Below the chord symbol");
    AddButton (&hidden, this, {30, 112, 250, 20}, true, "Not shown");
    for (auto* r : {&above, &below, &hidden})
        r->setRadioGroupId (1, juce::dontSendNotification);
    // A shape place outside the three values leaves all the buttons off, which GetChoice then
    // reads as above.
    above.setToggleState (choice.shapeName == TCapoChoice::kShapeAbove, juce::dontSendNotification);
    below.setToggleState (choice.shapeName == TCapoChoice::kShapeBelow, juce::dontSendNotification);
    hidden.setToggleState (choice.shapeName == TCapoChoice::kShapeHidden, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

TCapoChoice CCapoDlg::GetChoice() const
{
    TCapoChoice c;
    c.capo = capo.GetValue();
    c.shapeName = below.getToggleState()    ? TCapoChoice::kShapeBelow
                  : hidden.getToggleState() ? TCapoChoice::kShapeHidden
                                            : TCapoChoice::kShapeAbove;
    return c;
}

void CCapoDlg::buttonClicked (juce::Button* button)
{
    if (button == &above || button == &below || button == &hidden)
    {
        // The three states are set by hand so that exactly the clicked button is on, without
        // notifications that could call back into this handler.
        for (auto* r : {&above, &below, &hidden})
            r->setToggleState (r == button, juce::dontSendNotification);
        return;
    }
    // Other buttons are left to the base class, which would otherwise never see their clicks.
    CDialog::buttonClicked (button);
}

bool RunCapoDialog (TCapoChoice& choice)
{
    CCapoDlg dialog (choice);
    if (dialog.RunWithTitle ("Set Guitar Frame Capo") != 1)
        return false;
    choice = dialog.GetChoice();
    return true;
}
} // namespace kantorel
