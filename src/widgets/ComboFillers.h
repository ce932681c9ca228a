#pragma once
// Fillers that put the common choices into combo boxes, with the selectors and getters
// that translate between a stored value and an item id. Convention: "None" is id 1 and a
// value v is item id v + 2; the getters return the selected id - 1. The semitone box is
// the exception: "None" is 32767 and every offset is its own id.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CComboBox;

// The fillers of the instrument choices take what no instrument definition adds: the
// program box holds "None" alone (values emptied); the note-name box the 128 General MIDI
// program names (plug-in ports: numbered from 1); the key-switch box the 128 keys' pitch
// names; the controller box the controller numbers with their standard names on system
// MIDI ports (below 2000), after firstText when it is not empty.
void FillProgramCombo (juce::ComboBox& box, int port, int bank, juce::Array<int>& values);
void FillNoteNameCombo (juce::ComboBox& box, int port, int channel, int bank, int program, bool all);
// "None", then voices 1 to 8, by their names in the current track when names is set.
void FillVoiceCombo (juce::ComboBox& box, bool names);
void FillKeySwitchCombo (juce::ComboBox& box, int port, int channel, int instrument, bool allPitches);
void FillControllerCombo (juce::ComboBox& box, const juce::String& firstText, int port, int instrument,
                          bool namedOnly);
void FillSemitoneCombo (juce::ComboBox& box);

// Select the item whose id is value + 1 without notification; no such item clears the selection.
void SelectProgramItem (juce::ComboBox& box, int value);
void SelectNoteNameItem (juce::ComboBox& box, int value);
void SelectVoiceItem (juce::ComboBox& box, int value);
void SelectKeySwitchItem (juce::ComboBox& box, int value);
void SelectControllerItem (juce::ComboBox& box, int value);
void SelectSemitoneItem (juce::ComboBox& box, int value);

int GetComboItemValue (const juce::ComboBox& box); // selected id - 1
int GetSemitoneItem (const juce::ComboBox& box);   // 0 for "None"

// The standard name of MIDI controller 0-127 ("Bank Select" ...), empty outside.
juce::String StandardControllerName (int controller);

// The General MIDI name of program 0-127 ("Acoustic Grand Piano" ...), empty outside.
juce::String GeneralMidiProgramName (int program);

// A key's note name in the octave numbering of the "Middle C is" preference.
juce::String KeyPitchName (int key);

// Small child helpers.
void AddChildAt (juce::Component& parent, juce::Component& child, juce::Rectangle<int> bounds);
void AddChildVisible (juce::Component& parent, juce::Component& child);
void RepaintAll (juce::Component& c);
} // namespace kantorel
