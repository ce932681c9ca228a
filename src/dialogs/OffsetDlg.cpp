/*
 * Edits the playback offset, hold, roll and velocity options in a dialog. The constructor loads
 * the controls from the options, limiting the numbers to the fields' ranges, and Enable then greys
 * out the numbers whose check is cleared. Clicks on the checks change the controls alone; the
 * options are written in one go when Done is pressed. RunOffsetDialog works on a copy and hands it
 * back if the dialog ends with 1.
 */
#include "dialogs/OffsetDlg.h"

namespace kantorel
{
COffsetDlg::COffsetDlg (TOffsetOptions& o) : CDialog ("Set Playback Time"), options (o)
{
    constexpr int q = TOffsetOptions::kClocksPerQuarter;
    SetDialogSize (420, 240);
    BuildControls();
    AddGroupBox (&symbolsGroup, {8, 10, 290, 74}, false, "All Symbols");
    AddButton (&offsetCheck, this, {16, 24, 140, 18}, true, "Offset playback by");
    AddNumeric (&offset, this, {160, 24, 50, 20}, true, false);
    offset.SetRangeAndValue (std::clamp (o.offset, -127, 127), -127, 127);
    AddStaticText (&offsetClocks, {214, 24, 60, 20}, true, "clocks", juce::Justification::centredLeft);
    AddButton (&playCheck, this, {16, 54, 140, 18}, true, "Play");

    AddGroupBox (&framesGroup, {8, 92, 290, 94}, false, "Chord Symbols and Guitar Frames");
    AddButton (&holdCheck, this, {16, 106, 80, 18}, true, "Hold for");
    AddNumeric (&holdQuarters, this, {98, 106, 40, 20}, true, false);
    // The hold is stored as one count of clocks and shown in two parts: 2 * q + 5 appears as 2
    // quarters and 5 clocks. HoldOf joins them again on Done. More than 99 quarters is shown as
    // 99, and a negative hold as 0.
    holdQuarters.SetRangeAndValue (std::clamp (o.hold / q, 0, 99), 0, 99);
    AddStaticText (&qtrsAnd, {140, 106, 62, 20}, true, "qtrs and", juce::Justification::centredLeft);
    AddNumeric (&holdClocks, this, {202, 106, 44, 20}, true, false);
    holdClocks.SetRangeAndValue (std::clamp (o.hold % q, 0, q - 1), 0, q - 1);
    AddStaticText (&holdClocksLabel, {248, 106, 48, 20}, true, "clocks", juce::Justification::centredLeft);
    AddButton (&rollCheck, this, {16, 132, 128, 18}, true, "Roll attack from");
    AddNumeric (&rollFrom, this, {146, 132, 44, 20}, true, false);
    rollFrom.SetRangeAndValue (std::clamp (o.rollFrom, -127, 127), -127, 127);
    AddStaticText (&rollToLabel, {192, 132, 20, 20}, true, "to", juce::Justification::centred);
    AddNumeric (&rollTo, this, {214, 132, 44, 20}, true, false);
    rollTo.SetRangeAndValue (std::clamp (o.rollTo, -127, 127), -127, 127);
    AddStaticText (&rollClocks, {260, 132, 36, 20}, true, "clocks", juce::Justification::centredLeft);
    AddButton (&velocityCheck, this, {16, 158, 80, 18}, true, "Velocity");
    AddNumeric (&velocity, this, {98, 158, 44, 20}, true, false);
    // A velocity of 0 is shown as 80, since the field starts at 1. Done stores the shown number
    // even if the check is cleared.
    velocity.SetRangeAndValue (o.velocity == 0 ? 80 : std::clamp (o.velocity, 1, 127), 1, 127);

    offsetCheck.setToggleState (o.offsetOn, juce::dontSendNotification);
    playCheck.setToggleState (o.play, juce::dontSendNotification);
    holdCheck.setToggleState (o.holdOn, juce::dontSendNotification);
    rollCheck.setToggleState (o.rollOn, juce::dontSendNotification);
    velocityCheck.setToggleState (o.velocityOn, juce::dontSendNotification);
    // Reads the toggle states, so it has to follow the lines that set them.
    Enable();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void COffsetDlg::Enable()
{
    offset.setEnabled (offsetCheck.getToggleState());
    holdQuarters.setEnabled (holdCheck.getToggleState());
    holdClocks.setEnabled (holdCheck.getToggleState());
    rollFrom.setEnabled (rollCheck.getToggleState());
    rollTo.setEnabled (rollCheck.getToggleState());
    velocity.setEnabled (velocityCheck.getToggleState());
}

void COffsetDlg::buttonClicked (juce::Button* button)
{
    if (button == &offsetCheck || button == &holdCheck || button == &rollCheck || button == &velocityCheck
        || button == &playCheck)
    {
        Enable();
        return;
    }
    // The values are copied before the click goes on to CDialog. Numbers of cleared checks are
    // stored too, so they are there again when the check is set later.
    if (button == &doneButton)
    {
        options.offsetOn = offsetCheck.getToggleState();
        options.offset = offset.GetValue();
        options.play = playCheck.getToggleState();
        options.holdOn = holdCheck.getToggleState();
        options.hold = TOffsetOptions::HoldOf (holdQuarters.GetValue(), holdClocks.GetValue());
        options.rollOn = rollCheck.getToggleState();
        options.rollFrom = rollFrom.GetValue();
        options.rollTo = rollTo.GetValue();
        options.velocityOn = velocityCheck.getToggleState();
        options.velocity = velocity.GetValue();
    }
    CDialog::buttonClicked (button);
}

bool RunOffsetDialog (TOffsetOptions& options)
{
    TOffsetOptions edited = options;
    COffsetDlg dialog (edited);
    if (dialog.RunWithTitle ("Set Playback Time") != 1)
        return false;
    options = edited;
    return true;
}
} // namespace kantorel
