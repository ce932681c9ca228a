/*
 * Offers a choice between the default stem height and one typed in spaces, and turns the choice
 * back into quarter spaces; RunStemDialog wraps this as one call.
 */
#include "edit/StemDlg.h"

#include "edit/StemTask.h"
#include "settings/AppearancePrefs.h"

namespace kantorel
{
CStemDlg::CStemDlg (int height) : CDialog ("Set Stem Height")
{
    // One interface language has longer texts.
    SetDialogSize (Settings().languageInEffect == 1 ? 310 : 280, 140);
    BuildControls();
    AddButton (&defaultRadio, this, {20, 20, 240, 20}, true, "Set to default height");
    AddButton (&setRadio, this, {20, 50, 80, 20}, true, "Set to");
    defaultRadio.setRadioGroupId (1, juce::dontSendNotification);
    setRadio.setRadioGroupId (1, juce::dontSendNotification);
    defaultRadio.setToggleState (true, juce::dontSendNotification);
    AddNumeric (&value, this, {105, 50, 70, 20}, true, false);
    value.hundredths = true;
    // The range 0 to 5000 is in hundredths, that is 0 to 50.00 spaces.
    value.SetRangeAndValue (CStemTask::HundredthsFromHeight (height), 0, 5000);
    AddStaticText (&spaces, {180, 50, 80, 20}, true, "spaces", juce::Justification::centredLeft);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

int CStemDlg::GetHeight() const
{
    // The typed value counts only while the second radio is on.
    return setRadio.getToggleState() ? CStemTask::HeightFromHundredths (value.GetValue()) : NoteTaskOptionsData::kDefaultStemHeight;
}

void CStemDlg::buttonClicked (juce::Button* button)
{
    // Both radios are set by hand so that exactly one is on, and the click ends here; other
    // buttons go to the base dialog.
    if (button == &defaultRadio || button == &setRadio)
    {
        defaultRadio.setToggleState (button == &defaultRadio, juce::dontSendNotification);
        setRadio.setToggleState (button == &setRadio, juce::dontSendNotification);
        return;
    }
    CDialog::buttonClicked (button);
}

bool RunStemDialog (int& height)
{
    CStemDlg dialog (height);
    // Only a result of 1 writes height; otherwise the caller's value stays.
    if (dialog.RunWithTitle ("Set Stem Height") != 1)
        return false;
    height = dialog.GetHeight();
    return true;
}
} // namespace kantorel
