#pragma once
// What the score files ask of the playback subsystem: the names of output ports, lookups
// of MIDI outputs and instrument plug-ins by name, and the video beside the score. Each is
// a replaceable function with the least behaviour (the system's MIDI outputs, no plug-ins,
// no video decoder, no instrument definitions), so that tests can describe a computer's
// devices; the playback floor installs the real ones at start-up. Message thread only.

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
// Output device numbers: below 2000 a built-in player or MIDI output, from 2000 an
// instrument plug-in (3000 and above: the track's own plug-in node).
constexpr int kFirstPluginDevice = 2000;
constexpr int kTrackPluginDevice = 3000;

struct PlaybackServicesState
{
    std::function<juce::String (int device)> portName;
    std::function<int (const juce::String& name)> findMidiOutput;     // -1 when none
    std::function<int (const juce::String& name)> findInstrumentPlugin; // -1 when none
    // Gives a plug-in node of the current graph a saved state in the plug-in's own form;
    // false when there is no such node.
    std::function<bool (int node, const void* data, size_t size)> setPluginState;
    // The instrument definitions that apply to a port: how many, the name of the n-th,
    // and the index of the one of that name among them (-1 when none).
    std::function<int (int port)> countDefinitions;
    std::function<juce::String (int port, int n)> definitionName;
    std::function<int (int port, const juce::String& name)> findDefinition;
    // A voice name of an older file rewritten for the instrument of its device (voice,
    // device, instrument-definition index, name); the least behaviour keeps the name.
    std::function<juce::String (int voice, int device, int libraryIndex, const juce::String& name)> adaptVoiceName;

    // The video window: its file and volume (0 to 100). openVideo decodes the file and
    // answers whether it could.
    std::function<bool (const juce::File& file)> openVideo;
    // Gives the video window's video a volume (0 to 100) and closes it; empty: nothing.
    std::function<void (int volume)> applyVideoVolume;
    std::function<void()> closeVideo;
    juce::String videoPath;
    int videoVolume = 0;

    PlaybackServicesState();
    void Reset();
};
PlaybackServicesState& PlaybackServices();

// The index of the system MIDI output of that name, -1 when there is none.
int FindMidiOutputByName (const juce::String& name);
// The name of an output port by its device number (the system's MIDI outputs below
// kFirstPluginDevice); empty when unknown.
juce::String GetPortName (int device);
int FindInstrumentPluginByName (const juce::String& name);
// The instrument definitions of a port as the services above answer them.
int CountDeviceDefinitions (int port);
juce::String GetDeviceDefinitionName (int port, int n);
int FindDeviceDefinitionIndex (int port, const juce::String& name);
juce::String AdaptVoiceName (int voice, int device, int libraryIndex, const juce::String& name);

// Opens the video at the path and remembers it as the video window's; false (and no
// video) when it cannot be opened.
bool OpenVideo (const juce::File& file);
void CloseVideo();
juce::String GetVideoPath();
void SetVideoVolume (int volume);
int GetVideoVolume();
} // namespace kantorel
