#pragma once
// Gives the MIDI import the instrument entries of the loaded "General MIDI" definition.
// Called once by WireStartup.

#include <juce_core/juce_core.h>

namespace kantorel
{
struct TInstrumentInfo;

// The entry of the loaded "General MIDI" definition for a program (0 to 127) and a track
// name: among the entries of that program, the one of that name (any case), else the
// starred one, else the first. False when none has the program.
bool FindGeneralMidiInstrument (int program, const juce::String& trackName, TInstrumentInfo& out);
void InstallMidiImportInstruments();
} // namespace kantorel
