#pragma once
// The audio device's side of the playback clock: an audio callback that calls
// PlaybackTick once per millisecond of rendered audio (sample rate / 1000 samples),
// carrying the fraction of a millisecond from block to block, and clears its outputs.
// The audio engine adds it to its device; OpenJackOutput opens a JACK device for it.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>

namespace kantorel
{
class CDeviceClock : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    // Audio rendered so far, in samples, and milliseconds ticked.
    int64_t GetSamples() const { return samples.load(); }
    int64_t GetTicks() const { return ticks.load(); }
    double GetSampleRate() const { return sampleRate.load(); }
    // The sample position of the millisecond being ticked (audio thread; for the sends it
    // triggers), and the callback's count.
    int64_t GetTickSample() const { return tickSample.load(); }
    int64_t GetTickIndex() const { return tickIndex.load(); }
    int64_t GetBlocks() const { return blocks.load(); }
    // Called on the audio thread at the start of every block with its first sample.
    std::function<void (int64_t firstSample, int numSamples)> onBlock;

private:
    std::atomic<int64_t> samples {0}, ticks {0}, tickSample {0}, tickIndex {0}, blocks {0};
    std::atomic<double> sampleRate {48000.0};
};

// Opens the first JACK output device with two output channels on the manager. Gives the
// failure's text; empty when the device runs. The server is the one JACK_DEFAULT_SERVER
// names (else the default); no server is started.
juce::String OpenJackOutput (juce::AudioDeviceManager& manager);
} // namespace kantorel
