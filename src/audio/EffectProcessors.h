#pragma once
// The built-in effects a routing unit's effect slot can hold: the five-band equaliser
// "Equalizer" (effect 2001) and the reverb "Reverb" (effect 2000). Their parameters are
// set on the message thread (editors, state restore) and read on the audio thread: each
// is an atomic value, and the audio thread turns changes into filter coefficients or
// reverb settings at the start of its block, so no setting is ever half-written.

#include "audio/PluginInstance.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

namespace kantorel
{
class CEQProcessor : public CPluginInstance
{
public:
    static constexpr int kBands = 5;
    static constexpr int kParameters = 15;
    enum EBandKind : int
    {
        kLowPass,
        kHighPass,
        kLowShelf,
        kHighShelf,
        kPeak
    };

    CEQProcessor();

    const juce::String getName() const override { return "Equalizer"; }
    void fillInPluginDescription (juce::PluginDescription& d) const override;
    void prepareToPlay (double rate, int block) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    void getStateInformation (juce::MemoryBlock& data) override;
    void setStateInformation (const void* data, int size) override;

    // Parameter i (0..14; others ignored): band i / 3, its frequency, Q or gain value.
    float GetParameter (int i) const;
    void SetParameter (int i, float value);
    // A band's settings as processing designs them.
    float GetFrequency (int band) const { return bands[(size_t) band].frequency.load(); }
    float GetQ (int band) const { return bands[(size_t) band].q.load(); }
    float GetGainValue (int band) const { return bands[(size_t) band].gain.load(); }
    // A Q value's Q: 0.1 to 10 on a logarithmic scale (0.5 gives 1), whatever the rate.
    static float QForValue (float value);
    // The coefficients a band's settings design at a rate (the frequency is kept below
    // the rate's Nyquist limit, Q and the gain factor above zero, so a design is stable).
    static juce::IIRCoefficients Design (int kind, double rate, float frequency, float q, float gain);

private:
    void ApplyParameter (int i, float value);

    struct TBand
    {
        std::atomic<float> frequency{1000.0f}, q{1.0f}, gain{0.5f};
    };
    std::array<TBand, kBands> bands;
    std::array<CInternalParameter*, kParameters> parameters{};
    juce::IIRFilter filters[2][kBands];
    std::atomic<double> rate{44100.0};
};

class CReverbProcessor : public CPluginInstance
{
public:
    static constexpr int kParameters = 5;

    CReverbProcessor();

    const juce::String getName() const override { return "Reverb"; }
    void fillInPluginDescription (juce::PluginDescription& d) const override;
    // The reverb runs at the device's rate (its delay lines are sized to it).
    void prepareToPlay (double rate, int block) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    void getStateInformation (juce::MemoryBlock& data) override;
    void setStateInformation (const void* data, int size) override;

    static juce::String GetParameterName (int i);
    // The current value of parameter i (room size, damping, wet, dry, width); 0 for others.
    float GetParameter (int i) const;
    // Replaces parameter i (others replace nothing) and has the record applied.
    void SetParameter (int i, float value);
    // The settings the audio thread applied last (tests).
    juce::Reverb::Parameters GetAppliedParameters() const { return reverb.getParameters(); }

private:
    juce::Reverb reverb;
    double reverbRate = 44100.0; // the framework reverb's own rate until prepared
    std::array<CInternalParameter*, kParameters> parameters{};
    std::atomic<bool> changed{true};
};

// The editor of a built-in effect: the mixer's editors register their maker; without one
// the framework's generic parameter editor is shown.
struct EffectEditorsState
{
    std::function<juce::AudioProcessorEditor*(juce::AudioProcessor&)> makeEqualizerEditor, makeReverbEditor;
    void Reset()
    {
        makeEqualizerEditor = nullptr;
        makeReverbEditor = nullptr;
    }
};
EffectEditorsState& EffectEditors();
} // namespace kantorel
