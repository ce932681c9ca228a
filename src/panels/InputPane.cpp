/*
 * Builds the step-input controls and ties them to the shared tool state, which holds the values,
 * so the pane keeps no copy of its own. Load copies the state into the controls; buttonClicked and
 * labelTextChanged copy a control into the state and store the settings. A click on a setting then
 * loads again, which brings both radio groups in line with the state. Done or a plain Return ends
 * the call-out. The pane is a local of ShowInputSettings, so it lives only as long as that call.
 */
#include "panels/InputPane.h"

#include "widgets/AppShell.h"
#include "widgets/ToolState.h"

namespace kantorel
{
CInputPane::CInputPane()
{
    setSize (260, 190);
    const auto left = juce::Justification::centredLeft;
    AddStaticText (&durationLabel, {8, 8, 80, 19}, false, "Duration:", left);
    AddNumeric (&percentage, this, {96, 8, 50, 19}, false, false);
    AddStaticText (&percentLabel, {150, 8, 90, 19}, false, "Percentage", left);
    AddStaticText (&velocityLabel, {8, 36, 80, 19}, false, "Velocity:", left);
    AddButton (&asPlayed, this, {96, 36, 90, 16}, false, "As Played");
    AddButton (&constant, this, {96, 56, 90, 16}, false, "Constant");
    AddNumeric (&constantVelocity, this, {190, 54, 50, 19}, false, false);
    AddStaticText (&stemsLabel, {8, 84, 80, 19}, false, "Note Stems:", left);
    AddButton (&normal, this, {96, 84, 100, 16}, false, "Normal");
    AddButton (&forceUp, this, {96, 104, 100, 16}, false, "Force Up");
    AddButton (&forceDown, this, {96, 124, 100, 16}, false, "Force Down");
    AddButton (&transpose, this, {8, 150, 140, 16}, false, "Transpose Pitch");
    AddButton (&done, this, {190, 158, 60, 22}, false, "Done");
    // Both ranges are in place before Load fills the fields. Velocity starts at 1 because MIDI
    // reads a note-on of velocity 0 as a note-off.
    percentage.SetRange (1, 100);
    constantVelocity.SetRange (1, 127);
    setWantsKeyboardFocus (true);
    Load();
}

void CInputPane::Load()
{
    const auto& t = ToolState();
    percentage.SetValue (t.durationPercent);
    constantVelocity.SetValue (t.constantVelocity);
    // No notification is sent, because buttonClicked itself calls Load and must not be entered
    // again for a button that Load merely sets.
    asPlayed.setToggleState (t.velocityAsPlayed != 0, juce::dontSendNotification);
    constant.setToggleState (t.velocityAsPlayed == 0, juce::dontSendNotification);
    normal.setToggleState (t.stemDirection == 0, juce::dontSendNotification);
    forceUp.setToggleState (t.stemDirection == 1, juce::dontSendNotification);
    forceDown.setToggleState (t.stemDirection == 2, juce::dontSendNotification);
    transpose.setToggleState (t.transposePitch != 0, juce::dontSendNotification);
}

void CInputPane::buttonClicked (juce::Button* button)
{
    auto& t = ToolState();
    // The pair shares one field: a click on the choice already set writes the same value again and
    // does not clear it.
    if (button == &asPlayed || button == &constant)
        t.velocityAsPlayed = button == &asPlayed ? 1 : 0;
    else if (button == &normal)
        t.stemDirection = 0;
    else if (button == &forceUp)
        t.stemDirection = 1;
    else if (button == &forceDown)
        t.stemDirection = 2;
    else if (button == &transpose)
        t.transposePitch = t.transposePitch ? 0 : 1;
    else if (button == &done)
    {
        // Leaves before the store and reload below, as Done changes no setting.
        EndCallout (1);
        return;
    }
    StoreStepInputSettings();
    // Turns off the other buttons of the group: Force Up writes direction 1, and Load then clears
    // Normal and Force Down.
    Load();
}

void CInputPane::labelTextChanged (juce::Label* label)
{
    auto& t = ToolState();
    if (label == &percentage)
        t.durationPercent = percentage.GetValue();
    else if (label == &constantVelocity)
        t.constantVelocity = constantVelocity.GetValue();
    StoreStepInputSettings();
}

bool CInputPane::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // With a modifier held the key is not consumed: the method returns false and leaves it to
    // other handlers.
    if ((code == juce::KeyPress::returnKey || code == 0x50003) && !key.getModifiers().isAnyModifierKeyDown())
    {
        EndCallout (1);
        // Hands the keyboard back to the main view, but only while that is on screen, since JUCE
        // expects a showing component here.
        if (auto* view = AppShell().mainView)
            if (view->isShowing())
                view->grabKeyboardFocus();
        return true;
    }
    return false;
}

void CInputPane::paint (juce::Graphics&) {}

void ShowInputSettings (juce::Component* target)
{
    CInputPane pane;
    // Without a target the call-out is placed at the origin (0, 0).
    const auto point = target != nullptr ? target->getScreenBounds().getCentre() : juce::Point<int>();
    pane.RunCallout ("Input Settings", point);
}
} // namespace kantorel
