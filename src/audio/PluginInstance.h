#pragma once
// The base of every processor the system supplies to a graph (output, send, GM players):
// fixed default answers to the framework's plug-in interface, stereo in and out, and
// the processor extensions (MIDI inbox). InternalPluginFormat, the format "Internal",
// keeps the descriptions of these processors and of the graph's I/O nodes and makes an
// instance from a description by its name.

#include "audio/MidiInbox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kantorel
{
// A parameter of an internal processor: a value 0..1 held as an atomic (the audio thread
// reads it), its text the value as a decimal number.
class CInternalParameter : public juce::AudioPluginInstance::HostedParameter
{
public:
    CInternalParameter (juce::String id, juce::String name, float initial, std::function<void (float)> changed = {})
        : id (std::move (id)), name (std::move (name)), value (initial), defaultValue (initial),
          onChange (std::move (changed))
    {
    }
    juce::String getParameterID() const override { return id; }
    float getValue() const override { return value.load (std::memory_order_relaxed); }
    void setValue (float v) override
    {
        value.store (v, std::memory_order_relaxed);
        if (onChange)
            onChange (v);
    }
    float getDefaultValue() const override { return defaultValue; }
    juce::String getName (int maximumLength) const override { return name.substring (0, maximumLength); }
    juce::String getLabel() const override { return {}; }
    juce::String getText (float v, int) const override { return juce::String (v); }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

private:
    const juce::String id, name;
    std::atomic<float> value;
    const float defaultValue;
    std::function<void (float)> onChange;
};

class CPluginInstance : public juce::AudioPluginInstance, public CProcessorExtensions
{
public:
    explicit CPluginInstance (const BusesProperties& buses = StereoBuses(), int inboxCapacity = CMidiInbox::kCapacity);
    static BusesProperties StereoBuses();

    void prepareToPlay (double rate, int) override { currentSampleRate = rate; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    // Processors that take no MIDI drop what is sent to them.
    void addMidiMessageToInbox (int bus, const juce::MidiMessage& m, int position) override
    {
        if (acceptsMidi())
            CProcessorExtensions::addMidiMessageToInbox (bus, m, position);
    }

    // The description every internal processor writes: the name, format "Internal", the
    // category, the company, version "1.00", the name's hash as id, stereo in and out.
    static void DescribeInternal (juce::PluginDescription& d, const juce::String& name, const juce::String& category,
                                  bool instrument, int inputs, int outputs, bool withManufacturer);

    std::atomic<double> currentSampleRate {0.0};
};

class InternalPluginFormat : public juce::AudioPluginFormat
{
public:
    enum : int
    {
        kAudioInput,
        kAudioOutput,
        kMidiInput,
        kOutputProcessor,
        kSendProcessor,
        kUnused,
        kReverb,
        kEqualizer,
        kGmPlayer,
        kDescriptionCount
    };

    InternalPluginFormat();

    juce::String getName() const override { return "Internal"; }
    void findAllTypesForFile (juce::OwnedArray<juce::PluginDescription>&, const juce::String&) override {}
    bool fileMightContainThisPluginType (const juce::String&) override { return false; }
    juce::String getNameOfPluginFromIdentifier (const juce::String& id) override { return id; }
    bool pluginNeedsRescanning (const juce::PluginDescription&) override { return false; }
    bool doesPluginStillExist (const juce::PluginDescription&) override { return true; }
    bool canScanForPlugins() const override { return false; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins (const juce::FileSearchPath&, bool, bool) override { return {}; }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }

    // A new processor for the description's name; null for any name this format lacks.
    std::unique_ptr<juce::AudioPluginInstance> CreateInstance (const juce::PluginDescription& d) const;
    const juce::PluginDescription& GetDescription (int i) const;

private:
    bool requiresUnblockedMessageThreadDuringCreation (const juce::PluginDescription&) const override { return false; }
    void createPluginInstance (const juce::PluginDescription&, double, int, PluginCreationCallback) override;

    juce::PluginDescription descriptions[kDescriptionCount];
};
} // namespace kantorel
