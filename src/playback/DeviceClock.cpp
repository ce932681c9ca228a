/*
 * Turns the device's sample stream into PlaybackTick calls, one per millisecond of rendered audio,
 * and opens a JACK output that can drive them. A block is cleared first, then announced through
 * onBlock, then ticked, and only after that added to the sample and block counts. The positions
 * are atomics, so the header's getters can read them while the callback runs.
 */
#include "playback/DeviceClock.h"

#include "playback/Midi.h"

namespace kantorel
{
void CDeviceClock::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    if (device != nullptr && device->getCurrentSampleRate() > 0.0)
        sampleRate = device->getCurrentSampleRate();
}

void CDeviceClock::audioDeviceIOCallbackWithContext (const float* const*, int, float* const* outputs, int numOutputs,
                                                     int numSamples, const juce::AudioIODeviceCallbackContext&)
{
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
    const int64_t first = samples.load();
    if (onBlock)
        onBlock (first, numSamples);
    const double perMs = sampleRate.load() / 1000.0;
    const int64_t end = first + numSamples;
    // Every millisecond whose first sample lies in this block.
    for (int64_t t = ticks.load();; ++t)
    {
        // The position is computed from the tick number each time, so rounding does not add up: at
        // 44100 Hz tick 1 falls on sample 45 (44.1 rounded up) and tick 10 exactly on 441.
        const auto at = (int64_t) std::ceil ((double) t * perMs);
        if (at >= end)
            break;
        tickSample = at;
        tickIndex = t;
        PlaybackTick();
        ticks = t + 1;
    }
    // Stored after the ticks, so GetSamples called from within PlaybackTick still gives this
    // block's first sample.
    samples = end;
    ++blocks;
}

juce::String OpenJackOutput (juce::AudioDeviceManager& manager)
{
    juce::AudioIODeviceType* jack = nullptr;
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type != nullptr && type->getTypeName() == "JACK")
            jack = type;
    if (jack == nullptr)
        return "this build has no JACK device type";
    jack->scanForDevices();
    const auto outputs = jack->getDeviceNames (false);
    if (outputs.isEmpty())
        return "no JACK server answers (JACK_DEFAULT_SERVER=" + juce::SystemStats::getEnvironmentVariable ("JACK_DEFAULT_SERVER", "")
               + ")";
    manager.setCurrentAudioDeviceType ("JACK", false);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    manager.getAudioDeviceSetup (setup);
    setup.outputDeviceName = outputs[0];
    // An empty input name together with no input channels asks for an output-only device.
    setup.inputDeviceName = {};
    setup.useDefaultOutputChannels = true;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.clear();
    const auto error = manager.setAudioDeviceSetup (setup, false);
    if (error.isNotEmpty())
        return error;
    if (manager.getCurrentAudioDevice() == nullptr)
        return "the JACK device did not open";
    return {};
}
} // namespace kantorel
