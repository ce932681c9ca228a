#pragma once
// The output device of the JACK server that scripts/with-jack starts for the suites.

#include <juce_audio_devices/juce_audio_devices.h>

namespace kantorel::test
{
// The JACK server's first output device; empty when no server answers.
inline juce::String JackOutput()
{
    juce::AudioDeviceManager probe;
    for (auto* type : probe.getAvailableDeviceTypes())
        if (type != nullptr && type->getTypeName() == "JACK")
        {
            type->scanForDevices();
            return type->getDeviceNames (false)[0];
        }
    return {};
}
} // namespace kantorel::test
