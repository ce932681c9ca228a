/*
 * Answers questions about ports, plug-ins, instrument definitions and the video through one shared
 * set of replaceable functions. The free functions fetch that set, test whether the function they
 * need is filled in, and fall back to a neutral answer if it is not. The video's path and volume
 * are kept in the same state, so they can be asked for without a decoder.
 */
#include "files/PlaybackServices.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace kantorel
{
int FindMidiOutputByName (const juce::String& name)
{
    // The match is exact, and the first of several outputs with one name wins. The index belongs
    // to the device list of this moment, so it may differ once devices come or go.
    if (name.isEmpty())
        return -1;
    const auto outputs = juce::MidiOutput::getAvailableDevices();
    for (int i = 0; i < outputs.size(); ++i)
        if (outputs[i].name == name)
            return i;
    return -1;
}

PlaybackServicesState::PlaybackServicesState()
{
    Reset();
}

void PlaybackServicesState::Reset()
{
    portName = [] (int device) -> juce::String {
        // Plug-in numbers from 2000 up are refused before the devices are listed; with two
        // outputs, 0 and 1 have names and 2 gives an empty string.
        if (device < 0 || device >= kFirstPluginDevice)
            return {};
        const auto outputs = juce::MidiOutput::getAvailableDevices();
        return device < outputs.size() ? outputs[device].name : juce::String();
    };
    findMidiOutput = [] (const juce::String& name) { return FindMidiOutputByName (name); };
    findInstrumentPlugin = [] (const juce::String&) { return -1; };
    setPluginState = nullptr;
    countDefinitions = [] (int) { return 0; };
    definitionName = [] (int, int) { return juce::String(); };
    findDefinition = [] (int, const juce::String&) { return -1; };
    adaptVoiceName = [] (int, int, int, const juce::String& name) { return name; };
    openVideo = [] (const juce::File&) { return false; };
    applyVideoVolume = nullptr;
    closeVideo = nullptr;
    videoPath = {};
    videoVolume = 0;
}

PlaybackServicesState& PlaybackServices()
{
    static PlaybackServicesState state;
    return state;
}

juce::String GetPortName (int device)
{
    auto& s = PlaybackServices();
    return s.portName ? s.portName (device) : juce::String();
}

int FindInstrumentPluginByName (const juce::String& name)
{
    auto& s = PlaybackServices();
    return s.findInstrumentPlugin ? s.findInstrumentPlugin (name) : -1;
}

int CountDeviceDefinitions (int port)
{
    auto& s = PlaybackServices();
    // A negative answer becomes 0, so callers can use the count as a loop limit.
    return s.countDefinitions ? std::max (0, s.countDefinitions (port)) : 0;
}

juce::String GetDeviceDefinitionName (int port, int n)
{
    auto& s = PlaybackServices();
    return s.definitionName ? s.definitionName (port, n) : juce::String();
}

int FindDeviceDefinitionIndex (int port, const juce::String& name)
{
    auto& s = PlaybackServices();
    return s.findDefinition ? s.findDefinition (port, name) : -1;
}

juce::String AdaptVoiceName (int voice, int device, int libraryIndex, const juce::String& name)
{
    auto& s = PlaybackServices();
    return s.adaptVoiceName ? s.adaptVoiceName (voice, device, libraryIndex, name) : name;
}

bool OpenVideo (const juce::File& file)
{
    auto& s = PlaybackServices();
    if (! s.openVideo || ! s.openVideo (file))
        return false;
    // Recorded only after the opener has answered true.
    s.videoPath = file.getFullPathName();
    return true;
}

void CloseVideo()
{
    auto& s = PlaybackServices();
    // Cleared first, so closeVideo already sees an empty path if it asks.
    s.videoPath = {};
    if (s.closeVideo)
        s.closeVideo();
}

juce::String GetVideoPath()
{
    return PlaybackServices().videoPath;
}

void SetVideoVolume (int volume)
{
    auto& s = PlaybackServices();
    // 130 is stored as 100 and -5 as 0, and the value is kept even when no function applies it.
    s.videoVolume = juce::jlimit (0, 100, volume);
    if (s.applyVideoVolume)
        s.applyVideoVolume (s.videoVolume);
}

int GetVideoVolume()
{
    return PlaybackServices().videoVolume;
}
} // namespace kantorel
