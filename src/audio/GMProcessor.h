#pragma once
// The built-in synthesizer as a graph node: "GM Player" 0 and 1 (ports 0 and 1). Each
// player owns one sound module (CGMCore) and turns the MIDI of each block, with its
// inbox, into channel messages for it before rendering the block. The SoundFont "GM
// Sounds" is read into memory once per process and shared by every player.

#include "audio/PluginInstance.h"
#include "synth/SynModule.h"

#include <memory>

namespace kantorel
{
class CGMCore : public MSynModuleGs
{
public:
    // Initialises the module and points reader 0 at the shared "GM Sounds" (none: the
    // module stays silent and still follows its messages).
    CGMCore();

private:
    std::shared_ptr<const juce::MemoryBlock> sounds;
};

class CGMProcessor : public CPluginInstance
{
public:
    static constexpr int kParameters = 1056;
    // A module made ahead may be given (null: the player makes its own).
    explicit CGMProcessor (int playerIndex, std::unique_ptr<CGMCore> module = nullptr);

    const juce::String getName() const override { return "GM Player"; }
    void prepareToPlay (double rate, int block) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    const juce::String getInputChannelName (int i) const override { return juce::String (i + 1); }
    const juce::String getOutputChannelName (int i) const override;
    bool acceptsMidi() const override { return true; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    const juce::String getProgramName (int) override { return "Preset 1"; }
    void fillInPluginDescription (juce::PluginDescription& d) const override { Describe (d); }
    static void Describe (juce::PluginDescription& d);

    int GetPlayerIndex() const { return playerIndex; }
    CGMCore& GetCore() { return *core; }

private:
    void Dispatch (const uint8_t* bytes, int length);

    const int playerIndex;
    std::unique_ptr<CGMCore> core;
};

// The shared SoundFont of the players (read on first use; Reset drops it).
struct GmSoundsState
{
    std::shared_ptr<const juce::MemoryBlock> data;
    bool tried = false;
    void Reset()
    {
        data.reset();
        tried = false;
    }
};
GmSoundsState& GmSounds();
// The file of the built-in SoundFont, and why it cannot be played from: empty when it can
// or when there is none.
juce::File BuiltInSoundsFile();
juce::String CheckBuiltInSounds();
} // namespace kantorel
