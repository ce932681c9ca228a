#pragma once
// The MIDI device records kept in "Audio.settings" under "midiDeviceState": one record
// per system input and per output port, with the user's name for it; devices saved but
// absent now are kept (disabled) so that their user names survive the next save.

#include <juce_core/juce_core.h>

#include <vector>

namespace kantorel
{
struct TMidiDeviceRecord
{
    bool enabled = true;
    bool present = true;
    juce::String name;
    juce::String userName;
};

// Builds the input and output records from the system's inputs, the output port names
// and the saved "midiDeviceState" text (any text: damaged or absent gives the defaults).
void BuildMidiDeviceRecords (const juce::StringArray& inputs, const juce::StringArray& outputPorts,
                             const juce::String& saved, std::vector<TMidiDeviceRecord>& inputRecords,
                             std::vector<TMidiDeviceRecord>& outputRecords);
// The "midiDeviceState" element of the records.
std::unique_ptr<juce::XmlElement> MidiDeviceStateXml (const std::vector<TMidiDeviceRecord>& inputRecords,
                                                      const std::vector<TMidiDeviceRecord>& outputRecords);

// The output port names: "GM Player 1", "GM Player 2", then the system outputs in their
// order without any whose name holds "GS Wavetable", at most 252 of them.
juce::StringArray OutputPortNames (const juce::StringArray& systemOutputs);
} // namespace kantorel
