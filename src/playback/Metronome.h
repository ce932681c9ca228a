#pragma once
// The metronome: a click on every beat while the playback clock runs with its click flag
// on. Clicks are notes of a small synthesizer source of its own, built on the message
// thread (CreateMetronome) and attached to the audio device beside the graph. The audio
// thread only pushes click messages into a preallocated lock-free FIFO that the source
// drains when it renders.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <array>
#include <atomic>
#include <memory>

namespace kantorel
{
struct TClickSetting
{
    int key = 76, velocity = 100, length = 60, channel = 9, output = 0;
};

// A click message as the FIFO carries it.
struct TClickMessage
{
    uint8_t status = 0, key = 0, velocity = 0;
};

class CClickFifo
{
public:
    static constexpr int kCapacity = 256;
    bool Push (const TClickMessage& m);
    bool Pop (TClickMessage& m);
    int Ready() const { return fifo.getNumReady(); }
    void Reset() { fifo.reset(); }

private:
    juce::AbstractFifo fifo {kCapacity};
    std::array<TClickMessage, kCapacity> items {};
};

// The click synthesizer: four sine and four sampler voices, drained from the click FIFO
// at each block. It plays the sine sound until LoadClickSample gives it the click sample
// (the sine clicks stay when the sample cannot be made).
class SynthAudioSource : public juce::AudioSource
{
public:
    explicit SynthAudioSource (CClickFifo& fifo);
    void prepareToPlay (int samplesPerBlock, double sampleRate) override;
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override;
    double GetSampleRate() const { return sampleRate; }
    // Replaces the sine sound by the sampler sound "demo sound" made from the program's
    // click sample; false (the sine sound kept) when the sample cannot be read.
    bool LoadClickSample();
    bool HasClickSample() const { return clickSample; }
    int GetVoiceCount() const { return synth.getNumVoices(); }

private:
    CClickFifo& fifo;
    juce::Synthesiser synth;
    juce::MidiBuffer pending;
    double sampleRate = 44100.0;
    bool clickSample = false;
};

struct MetronomeState
{
    int16_t clockInBeat = 0;
    int16_t clockInBar = 0;
    int16_t beatLength = 480;
    int16_t barLength = 1920;
    int16_t remaining = 0;
    int16_t output = 0;
    uint8_t key = 0;
    uint8_t channel = 0;
    TClickSetting first {76, 110, 60, 9, 0};
    TClickSetting other {77, 80, 60, 9, 0};
    CClickFifo fifo;
    std::unique_ptr<SynthAudioSource> source;
    std::unique_ptr<juce::AudioSourcePlayer> player;
    juce::AudioDeviceManager* device = nullptr; // not owned
    void Reset();
};
MetronomeState& Metronome();

// The click sample: a short mono WAV (16-bit, 44100 Hz) whose pitch is that of key 77.
const juce::MemoryBlock& ClickSampleWav();
constexpr int kClickSampleRootKey = 77;

// Takes the accented (first beat) and unaccented click settings from the preferences.
// Message thread, while the clock does not run.
void ApplyClickSettings();
void SetMetronomeBar (int barLength, int beatLength, int clockInBar);
void MetronomeClick();
void EndClick();
// Builds the click source on the message thread and adds it to the device's callbacks
// (none: the source is built and only the FIFO is drained by tests).
void CreateMetronome (juce::AudioDeviceManager* device);
void RemoveMetronome();
} // namespace kantorel
