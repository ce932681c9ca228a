#pragma once
// Audio devices of our own. CRenderDevice describes the render of an offline export
// (rate, block size, channels) to the player without opening anything. CAnyRateDeviceType
// makes a device that takes any sample rate and calls its callback from a thread of its
// own at the pace of real time, for machines and tests without a sound card.

#include <juce_audio_devices/juce_audio_devices.h>

namespace kantorel
{
class CRenderDevice : public juce::AudioIODevice
{
public:
    CRenderDevice (double rate, int block, int inputs, int outputs);
    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return { rate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    double rate;
    int block, inputs, outputs;
};

class CAnyRateDeviceType : public juce::AudioIODeviceType
{
public:
    static constexpr const char* kName = "Any Rate";
    CAnyRateDeviceType() : juce::AudioIODeviceType (kName) {}
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Any Rate Output" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String& input) override;
};
} // namespace kantorel
