/*
 * Describes an offline render to a player by fixed settings, and drives an audio callback at
 * real-time pace from a thread when there is no sound card. createDevice makes the second kind,
 * whose open sizes the two sample buffers before start lets the thread write into them. Stopping
 * ends the thread first and only then lets the callback go.
 */
#include "audio/RenderDevice.h"

#include <atomic>

namespace kantorel
{
CRenderDevice::CRenderDevice (double r, int b, int in, int out)
    : juce::AudioIODevice ("Render", "Render"), rate (r), block (b), inputs (in), outputs (out)
{
}

juce::StringArray CRenderDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < outputs; ++i)
        names.add ("Out " + juce::String (i + 1));
    return names;
}

juce::StringArray CRenderDevice::getInputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < inputs; ++i)
        names.add ("In " + juce::String (i + 1));
    return names;
}

juce::BigInteger CRenderDevice::getActiveOutputChannels() const
{
    juce::BigInteger b;
    // One bit per channel from bit 0: two outputs set bits 0 and 1, the value 3.
    b.setRange (0, outputs, true);
    return b;
}

juce::BigInteger CRenderDevice::getActiveInputChannels() const
{
    juce::BigInteger b;
    b.setRange (0, inputs, true);
    return b;
}

namespace
{
class CAnyRateDevice : public juce::AudioIODevice, private juce::Thread
{
public:
    CAnyRateDevice() : juce::AudioIODevice ("Any Rate Output", CAnyRateDeviceType::kName), juce::Thread ("Any Rate Device") {}
    ~CAnyRateDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 64, 128, 256, 441, 512, 1024 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double sampleRate, int bufferSize) override
    {
        // A rate or block size of zero or less falls back to a default, so that run never divides
        // by zero and always has a positive period.
        rate = sampleRate > 0.0 ? sampleRate : 44100.0;
        block = bufferSize > 0 ? bufferSize : 512;
        left.assign ((size_t) block, 0.0f);
        right.assign ((size_t) block, 0.0f);
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        // A running callback is ended first, so starting with null amounts to a stop.
        stop();
        if (cb == nullptr)
            return;
        // The callback prepares itself before the thread exists, so its first block cannot come
        // earlier than this call.
        cb->audioDeviceAboutToStart (this);
        callback.store (cb);
        startThread (juce::Thread::Priority::high);
    }
    // The callback is set before the thread starts and taken after it has stopped, so the
    // thread reads it without a lock.
    void stop() override
    {
        stopThread (2000);
        // The exchange leaves null behind, so a second stop, such as the one from the destructor
        // after close, does not report the end twice.
        if (auto* old = callback.exchange (nullptr))
            old->audioDeviceStopped();
    }
    bool isPlaying() override { return callback.load() != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 0; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        // Due times add up from one start instead of from each wake-up, so errors do not build up.
        // A block of 512 at 44100 Hz lasts 11.61 ms; the sleep is cut to whole milliseconds, and
        // the rest stays in the next wait.
        double due = juce::Time::getMillisecondCounterHiRes();
        while (! threadShouldExit())
        {
            float* outs[2] = { left.data(), right.data() };
            if (auto* cb = callback.load())
                cb->audioDeviceIOCallbackWithContext (nullptr, 0, outs, 2, block, {});
            due += block * 1000.0 / rate;
            const double wait = due - juce::Time::getMillisecondCounterHiRes();
            // A late block is followed at once by the next, until the thread has caught up with
            // the clock.
            if (wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

    std::atomic<juce::AudioIODeviceCallback*> callback {nullptr};
    double rate = 44100.0;
    int block = 512;
    bool opened = false;
    std::vector<float> left, right;
};
} // namespace

juce::AudioIODevice* CAnyRateDeviceType::createDevice (const juce::String&, const juce::String&)
{
    return new CAnyRateDevice();
}
} // namespace kantorel
