#include "app/StartupServices.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace kantorel
{
StartupServicesState& StartupServices()
{
    static StartupServicesState state;
    return state;
}

void CreateAudioEngine() { StartupServices().audioEngineCreated = true; }

void DeleteAudioEngine() { StartupServices().audioEngineCreated = false; }

int FindMidiOutputByName (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    const auto outputs = juce::MidiOutput::getAvailableDevices();
    for (int i = 0; i < outputs.size(); ++i)
        if (outputs[i].name == name)
            return i;
    return -1;
}
} // namespace kantorel
