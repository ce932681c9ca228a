#pragma once
// The instrument and program menus of a port's instrument definition: the definition's
// menus, sub-menus, sections and groups become nested pop-up menus of its instruments;
// the program menu lists "None" and each distinct program as its number, a dash and its
// name. The menus give back the chosen instrument or program. Message thread.

#include "playback/DeviceDefinition.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// Instrument i of the definition has the item id firstId + i; the current one is ticked.
// Gives the number of instruments put in.
int BuildInstrumentMenu (int port, int n, juce::PopupMenu& menu, int firstId = 1, int current = -1);
// The instrument a menu result chose; false for none (cancelled, or not an instrument).
bool InstrumentOfMenuResult (int port, int n, int result, int firstId, TInstrumentEntry& entry);

// "None" has the id firstId, program index i the id firstId + 1 + i; the current program
// (-1 for none) is ticked. Gives the number of entries.
int FillProgramMenu (int port, int n, juce::PopupMenu& menu, int firstId = 1, int currentProgram = -2);
// The program a menu result chose: its number, -1 for "None", -256 for no choice.
int ProgramOfMenuResult (int port, int n, int result, int firstId);
} // namespace kantorel
