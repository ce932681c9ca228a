/*
 * Two modal dialogs that each edit a choice structure held by reference. The constructor loads the
 * choice into the controls, and a click on doneButton writes the controls back before the base
 * class handles the click. The Run functions put a local copy between dialog and caller, so the
 * caller's structure changes only after result 1.
 */
#include "dialogs/TrackCommandDlg.h"

#include "widgets/ComboFillers.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Sets both buttons on each call, so exactly one is on for 0 or 1. No notification is sent, which
// keeps this from setting off further click handling.
void ChooseOne (std::array<CRadioBtn, 2>& group, int chosen)
{
    for (int i = 0; i < 2; ++i)
        group[(size_t) i].setToggleState (i == chosen, juce::dontSendNotification);
}
} // namespace

CExplodeDlg::CExplodeDlg (TExplodeChoice& c) : CDialog ("Explode Track"), choice (c)
{
    SetDialogSize (330, 118);
    BuildControls();
    AddButton (&split[0], this, {16, 10, 220, 18}, true, "Split chords, top note first");
    AddButton (&split[1], this, {16, 30, 220, 18}, true, "Split by voice");
    AddButton (&into[0], this, {16, 62, 220, 18}, true, "Into new tracks");
    AddButton (&into[1], this, {16, 82, 220, 18}, true, "Into the tracks below");
    ChooseOne (split, c.byVoice ? 1 : 0);
    // The index runs opposite to the flag: newTracks true selects button 0, whereas byVoice true
    // selects button 1 of its group.
    ChooseOne (into, c.newTracks ? 0 : 1);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CExplodeDlg::buttonClicked (juce::Button* button)
{
    for (auto* group : {&split, &into})
        for (int i = 0; i < 2; ++i)
            if (button == &(*group)[(size_t) i])
            {
                ChooseOne (*group, i);
                return;
            }
    // The choice must be stored before the base handler below gets the click, since Run copies it
    // out once the dialog has ended.
    if (button == &doneButton)
    {
        choice.byVoice = split[1].getToggleState();
        choice.newTracks = into[0].getToggleState();
    }
    CDialog::buttonClicked (button);
}

CInstrumentChangeDlg::CInstrumentChangeDlg (TInstrumentChangeChoice& c) : CDialog ("Insert Instrument Change"), choice (c)
{
    SetDialogSize (400, 76);
    BuildControls();
    AddStaticText (&instrumentLabel, {10, 10, 80, 22}, true, "Instrument:", juce::Justification::centredRight);
    AddComboBox (&programs, this, {96, 10, 210, 22}, true);
    // Item ids are the program plus one, because JUCE reserves id 0 for "nothing selected".
    // Program 0 is listed as "1 ..." with id 1, program 127 with id 128.
    for (int p = 0; p < 128; ++p)
        programs.addItem (juce::String (p + 1) + " " + GeneralMidiProgramName (p), p + 1);
    programs.setSelectedId (std::clamp (c.program, 0, 127) + 1, juce::dontSendNotification);
    AddStaticText (&textLabel, {10, 42, 80, 22}, true, "Text:", juce::Justification::centredRight);
    AddEditLabel (&text, this, {96, 42, 210, 22}, true);
    text.setText (c.text.isNotEmpty() ? c.text : GeneralMidiProgramName (c.program), juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CInstrumentChangeDlg::comboBoxChanged (juce::ComboBox*)
{
    // The text follows the instrument until it is typed over.
    const int program = programs.getSelectedId() - 1;
    // With nothing selected the id is 0 and program becomes -1; the text then stays as it is.
    if (program >= 0)
        text.setText (GeneralMidiProgramName (program), juce::dontSendNotification);
}

void CInstrumentChangeDlg::buttonClicked (juce::Button* button)
{
    if (button == &doneButton)
    {
        // The clamp turns the -1 of an empty selection into program 0.
        choice.program = std::clamp (programs.getSelectedId() - 1, 0, 127);
        choice.text = text.getText().trim();
    }
    CDialog::buttonClicked (button);
}

bool RunExplodeDialog (TExplodeChoice& choice)
{
    // Declared before the dialog, which keeps a reference to it and so must not outlive it.
    auto chosen = choice;
    CExplodeDlg dialog (chosen);
    if (dialog.RunWithTitle ("Explode Track") != 1)
        return false;
    choice = chosen;
    return true;
}

bool RunInstrumentChangeDialog (TInstrumentChangeChoice& choice)
{
    auto chosen = choice;
    CInstrumentChangeDlg dialog (chosen);
    if (dialog.RunWithTitle ("Insert Instrument Change") != 1)
        return false;
    choice = chosen;
    return true;
}
} // namespace kantorel
